#pragma once

class gxRuntime;

// The audio layer behind the sound commands.
class gxAudio {
 public:
  // Null when no audio output can be had.
  static gxAudio* open(gxRuntime* runtime) { return new gxAudio(runtime); }
  explicit gxAudio(gxRuntime* runtime) : runtime(runtime) {}
  gxRuntime* runtime;
};
