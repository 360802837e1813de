// Standard MIDI files, synthesised by FluidSynth with a General MIDI sound
// font from the system.
#include <fluidsynth.h>
#include <unistd.h>

#include "platform/audio/decoder.h"

namespace {

const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

void silenceFluidSynth() {
  static bool done = false;
  if (done) return;
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid_set_log_function(level, nullptr, nullptr);
  done = true;
}

class MidiDecoder : public AudioDecoder {
 public:
  ~MidiDecoder() override {
    if (player_) {
      fluid_player_stop(player_);
      delete_fluid_player(player_);
    }
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }

  bool open(const std::string& path) {
    path_ = path;
    channels = 2;
    rate = 44100;
    settings_ = new_fluid_settings();
    if (!settings_) return false;
    fluid_settings_setnum(settings_, "synth.sample-rate", 44100.0);
    fluid_settings_setnum(settings_, "synth.gain", 0.5);
    // The player advances with the rendered samples, not with the wall clock.
    fluid_settings_setstr(settings_, "player.timing-source", "sample");
    fluid_settings_setint(settings_, "synth.lock-memory", 0);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) return false;
    bool loaded = false;
    for (const char* font : kSoundFonts) {
      if (access(font, R_OK) == 0 && fluid_synth_sfload(synth_, font, 1) != FLUID_FAILED) {
        loaded = true;
        break;
      }
    }
    return loaded && startPlayer();
  }

  int read(int16_t* out, int max_frames) override {
    // The song loops as soon as its last tick is reached (the player itself
    // would wait seconds first). A file the player could not read, or one
    // without a single tick, ends instead.
    int total = fluid_player_get_total_ticks(player_);
    bool done = fluid_player_get_status(player_) == FLUID_PLAYER_DONE;
    if (done || (total > 0 && fluid_player_get_current_tick(player_) >= total)) {
      if (total <= 0 || !rewind()) return 0;
    }
    if (fluid_synth_write_s16(synth_, max_frames, out, 0, 2, out, 1, 2) != FLUID_OK) return 0;
    return max_frames;
  }

  bool rewind() override {
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
    fluid_synth_system_reset(synth_);
    return startPlayer();
  }

 private:
  bool startPlayer() {
    player_ = new_fluid_player(synth_);
    if (!player_) return false;
    if (fluid_player_add(player_, path_.c_str()) != FLUID_OK) return false;
    // Played once per player: looping is done in read(), so that a song
    // that does not load can never keep the player restarting it.
    fluid_player_set_loop(player_, 1);
    return fluid_player_play(player_) == FLUID_OK;
  }

  std::string path_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioDecoder> openMidiDecoder(const std::string& path) {
  silenceFluidSynth();
  if (!fluid_is_midifile(path.c_str())) return nullptr;
  auto decoder = std::make_unique<MidiDecoder>();
  if (!decoder->open(path)) return nullptr;
  return decoder;
}
