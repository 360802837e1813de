// The sound and channel commands over the audio layer.
#pragma once
#include <cstdint>

#include "core/lang/qnstr.h"
#include "core/runtime/lifecycle.h"

class gxAudio;

// The open audio layer; null when no output device could be opened. The 3D
// engine's listener reads it too.
extern gxAudio* gx_audio;

bool audio_create();
bool audio_destroy();
void audio_link(LinkCallback link);

int32_t LoadSound(qnStr* filename);
void FreeSound(int32_t sound);
void LoopSound(int32_t sound);
void SoundPitch(int32_t sound, int32_t pitch);
void SoundVolume(int32_t sound, float volume);
void SoundPan(int32_t sound, float pan);
int32_t PlaySound(int32_t sound);
int32_t PlayMusic(qnStr* midifile);
int32_t PlayCDTrack(int32_t track, int32_t mode);
void StopChannel(int32_t channel);
void PauseChannel(int32_t channel);
void ResumeChannel(int32_t channel);
void ChannelPitch(int32_t channel, int32_t pitch);
void ChannelVolume(int32_t channel, float volume);
void ChannelPan(int32_t channel, float pan);
int32_t ChannelPlaying(int32_t channel);
int32_t Load3DSound(qnStr* filename);
