// Sounds the audio tests write for themselves, and measurements of what the
// mixer made of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class gxAudio;

// A fresh folder for one test's files.
std::string freshDir(const std::string& name);

// A sine tone written through libsndfile in the given major|sub format.
bool writeTone(const std::string& path, int format, float hz, float seconds, int rate = 44100,
               int channels = 1, float amplitude = 0.5f);
// Raw 16-bit little-endian mono.
bool writeRawTone(const std::string& path, float hz, float seconds, int rate = 44100);
// A tone encoded by FFmpeg (codec and container by name, e.g. "wmav2", "asf").
bool encodeTone(const std::string& path, const char* codec, const char* container, float hz,
                float seconds, int rate = 44100);
// A four-channel module: one looping square-wave instrument, one pattern,
// a note on row 0 of channel 1.
bool writeModule(const std::string& path);
// A MIDI file: one piano note held for a second.
bool writeMidi(const std::string& path);
bool writeBytes(const std::string& path, const std::string& bytes);

// Interleaved stereo frames from an offline layer.
std::vector<int16_t> renderFrames(gxAudio* audio, int frames);

// One side (0 left, 1 right) of interleaved stereo, from frame `from` on.
std::vector<float> side(const std::vector<int16_t>& stereo, int which, int from = 0, int to = -1);
float rms(const std::vector<float>& v);
float peak(const std::vector<float>& v);
// Sign changes of the signal, ignoring a dead band around zero.
int zeroCrossings(const std::vector<float>& v);
// Frequency from the zero crossings at 44,100 Hz.
float toneHz(const std::vector<float>& v);
