/*
 * Decodes a local movie file with FFmpeg, picks its frames against a clock, and feeds its
 * resampled sound to a gxMovieSound. open builds a State that holds the demuxer, the video decoder
 * and, when one opens, an audio decoder with a resampler. advanceTo pulls frames through
 * decodeVideo, which reads packets only when the decoder asks for input. readPacket queues video
 * packets and decodes sound packets at once. keepSoundAhead reads on, queuing video, until the
 * sound produced runs half a second past the requested time, and pushSound hands held samples to
 * the sink, then flushes and finishes at the end of the file. convertFrame scales the current
 * frame into a caller's pixel buffer.
 */
#include "platform/gfx/movie_decoder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <vector>

#include "platform/gfx/gxpixelformat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Demuxers of single-file movie containers and raw video streams; none of
// them opens another file or URL named inside the file.
constexpr const char* kContainers =
    "avi,mov,matroska,webm,mpeg,mpegts,mpegvideo,m4v,h264,hevc,asf,flv,ogg,nut,ivf,"
    "yuv4mpegpipe,gif,dv,rm,bink,smk,mjpeg,cavsvideo";

// Target time base for av_rescale_q, so rescaled values come out in milliseconds.
constexpr AVRational kMilliseconds{1, 1000};
// The sound is kept this far ahead of the picture, and no more than this is
// held back while the sound output takes nothing.
constexpr int64_t kSoundLeadMs = 500;
// Four seconds of stereo frames, 176,400, which is 352,800 int16 values in heldSound.
constexpr size_t kMaxHeldSoundFrames = size_t(gxMovieSound::RATE) * 4;
// Video packets read ahead while looking for sound.
constexpr size_t kMaxQueuedPackets = 256;
// Packets in a row that the video decoder refuses before the movie is
// taken as ended.
constexpr int kMaxBadPackets = 64;

// Gives an FFmpeg format that sws_scale can write straight into the surface, or NONE, which makes
// convertFrame go through an ARGB buffer. Only RGB formats with exactly these masks match. For 32
// and 24 bits the alpha mask is not looked at, so X8R8G8B8 and A8R8G8B8 both give BGRA, while
// 16-bit formats with alpha take the slow path.
AVPixelFormat avFormatFor(const PixelFormatDesc& f) {
  if (!(f.flags & PF_RGB)) return AV_PIX_FMT_NONE;
  if (f.redMask == 0xFF0000 && f.greenMask == 0xFF00 && f.blueMask == 0xFF) {
    if (f.bitCount == 32) return AV_PIX_FMT_BGRA;  // bytes B, G, R, A
    if (f.bitCount == 24) return AV_PIX_FMT_BGR24;
  }
  if (f.bitCount == 16 && !(f.flags & PF_ALPHAPIXELS)) {
    if (f.redMask == 0xF800 && f.greenMask == 0x07E0 && f.blueMask == 0x1F)
      return AV_PIX_FMT_RGB565LE;
    if (f.redMask == 0x7C00 && f.greenMask == 0x03E0 && f.blueMask == 0x1F)
      return AV_PIX_FMT_RGB555LE;
  }
  return AV_PIX_FMT_NONE;
}

}  // namespace

// Every FFmpeg object plus the playback bookkeeping, kept out of the header. A failed open returns
// null, and the destructor then frees a partly built State, passing null pointers to the FFmpeg
// free calls.
struct MovieDecoder::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  // current is the frame on show and next is the one decoded ahead of it; advanceTo swaps the two
  // pointers instead of copying frames.
  AVFrame* current = nullptr;
  AVFrame* next = nullptr;
  AVFrame* soundFrame = nullptr;
  int videoIndex = -1, audioIndex = -1;
  int32_t width = 0, height = 0;
  AVRational videoTimeBase{1, 1};
  // Used when the stream gives no frame rate, as the step for frames without a timestamp, and for
  // telling when the last frame is over.
  int64_t frameMs = 40;  // how long the last frame stays

  // Owned packets, read ahead while looking for sound; decodeVideo takes them in file order.
  std::deque<AVPacket*> videoPackets;
  bool endOfFile = false;
  // Set once the null packet that drains the decoder has been sent, so it is sent only once.
  bool videoFlushed = false;
  // Once set, decodeVideo returns false at once on every later call.
  bool videoDone = false;
  int badPackets = 0;

  bool hasCurrent = false, hasNext = false;
  int64_t currentMs = 0, nextMs = 0;
  // The first real timestamp, subtracted so that the first timed frame lands at 0 ms.
  int64_t firstTimestamp = AV_NOPTS_VALUE;
  // -1 means no frame has been timed yet.
  int64_t lastMs = -1;

  std::unique_ptr<gxMovieSound> sound;
  std::vector<int16_t> heldSound;  // resampled, not yet taken
  // Stereo frames the resampler has produced, dropped ones excluded; keepSoundAhead uses it as the
  // sound clock.
  int64_t soundFrames = 0;         // resampled so far
  bool soundFlushed = false;
  bool soundFinished = false;

  ~State() {
    for (AVPacket* p : videoPackets) av_packet_free(&p);
    av_packet_free(&packet);
    av_frame_free(&current);
    av_frame_free(&next);
    av_frame_free(&soundFrame);
    sws_freeContext(scaler);
    swr_free(&resampler);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
  }

  bool openVideo();
  void openAudio();
  bool readPacket();
  bool decodeVideo(AVFrame* frame);
  int64_t timeOf(const AVFrame* frame);
  void decodeSound(const AVPacket* p);
  void resample(const AVFrame* frame);
  void pushSound();
  void keepSoundAhead(int64_t ms);
};

// Rejects sides outside 1..MAX_SURFACE_SIDE so every frame fits a surface. The frame length comes
// from the average rate, else from r_frame_rate: at 25/1 it is 1 unit of 1/25 s, i.e. 40 ms, and
// at 30000/1001 it rounds to 33 ms. A very high rate can round to 0, hence the floor of 1.
bool MovieDecoder::State::openVideo() {
  const AVCodec* codec = nullptr;
  videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (videoIndex < 0 || !codec) return false;
  AVStream* stream = format->streams[videoIndex];
  video = avcodec_alloc_context3(codec);
  if (!video || avcodec_parameters_to_context(video, stream->codecpar) < 0) return false;
  if (avcodec_open2(video, codec, nullptr) < 0) return false;
  width = video->width;
  height = video->height;
  if (width < 1 || height < 1 || width > MAX_SURFACE_SIDE || height > MAX_SURFACE_SIDE)
    return false;
  videoTimeBase = stream->time_base;
  AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) {
    frameMs = av_rescale_q(1, av_inv_q(rate), kMilliseconds);
    if (frameMs < 1) frameMs = 1;
  }
  return true;
}

void MovieDecoder::State::openAudio() {
  const AVCodec* codec = nullptr;
  // Passing videoIndex as the related stream prefers sound that belongs to the chosen picture. Any
  // failure below only leaves audio null: the movie opens silent and hasSound is false.
  int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoIndex, &codec, 0);
  if (index < 0 || !codec) return;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  if (!ctx) return;
  if (avcodec_parameters_to_context(ctx, format->streams[index]->codecpar) < 0 ||
      avcodec_open2(ctx, codec, nullptr) < 0 || ctx->sample_rate <= 0 ||
      ctx->ch_layout.nb_channels <= 0) {
    avcodec_free_context(&ctx);
    return;
  }
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  // Any input layout, sample format or rate becomes interleaved 16-bit stereo at
  // gxMovieSound::RATE.
  if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, gxMovieSound::RATE,
                          &ctx->ch_layout, ctx->sample_fmt, ctx->sample_rate, 0, nullptr) < 0 ||
      swr_init(resampler) < 0) {
    swr_free(&resampler);
    avcodec_free_context(&ctx);
    return;
  }
  audio = ctx;
  audioIndex = index;
  soundFrame = av_frame_alloc();
}

// One packet from the file: video is queued for the decoder, sound decoded
// at once. False at the end of the file or on a read error.
bool MovieDecoder::State::readPacket() {
  // endOfFile stays set, so once the file has ended no further reads are tried.
  if (endOfFile) return false;
  if (av_read_frame(format, packet) < 0) {
    endOfFile = true;
    return false;
  }
  // packet is reused for every read. A video packet's data moves into a fresh packet owned by the
  // queue, and a sound packet is discarded unless a sink was given.
  if (packet->stream_index == videoIndex) {
    AVPacket* queued = av_packet_alloc();
    if (queued) {
      av_packet_move_ref(queued, packet);
      videoPackets.push_back(queued);
    }
  } else if (packet->stream_index == audioIndex && sound) {
    decodeSound(packet);
  }
  // Releases the data of a sound packet or of another stream; after a move the packet is already
  // blank.
  av_packet_unref(packet);
  return true;
}

// Runs the receive/send loop. EAGAIN means the decoder wants input, taken from the queue or read
// from the file. Once the file and the queue are both empty, a null packet drains the frames the
// decoder still holds, and its final non-EAGAIN answer ends the video.
bool MovieDecoder::State::decodeVideo(AVFrame* frame) {
  while (!videoDone) {
    int r = avcodec_receive_frame(video, frame);
    if (r == 0) return true;
    if (r != AVERROR(EAGAIN)) break;  // drained, or broken for good
    if (videoPackets.empty() && !readPacket()) {
      if (!videoPackets.empty()) continue;
      if (videoFlushed) break;
      avcodec_send_packet(video, nullptr);
      videoFlushed = true;
      continue;
    }
    // The packet just read was sound or belonged to another stream, so read again.
    if (videoPackets.empty()) continue;
    AVPacket* p = videoPackets.front();
    videoPackets.pop_front();
    // An EAGAIN from the send is counted as a success, as the line below shows.
    r = avcodec_send_packet(video, p);
    av_packet_free(&p);
    // A damaged packet is passed over; a long run of them ends the movie.
    if (r < 0 && r != AVERROR(EAGAIN)) {
      // After 64 refused packets in a row the 65th ends the video.
      if (++badPackets > kMaxBadPackets) break;
    } else {
      badPackets = 0;
    }
  }
  videoDone = true;
  return false;
}

// Milliseconds from the first frame; frames without a time follow the one
// before, and time never runs backwards.
int64_t MovieDecoder::State::timeOf(const AVFrame* frame) {
  // Example: with time base 1/90000, a first timestamp of 3600 and a frame at 7200, the result is
  // 3600/90000 s = 40 ms. An untimed frame after it, with frameMs 40, gets 80.
  int64_t ts = frame->best_effort_timestamp;
  int64_t ms;
  if (ts == AV_NOPTS_VALUE) {
    ms = lastMs < 0 ? 0 : lastMs + frameMs;
  } else {
    if (firstTimestamp == AV_NOPTS_VALUE) firstTimestamp = ts;
    ms = av_rescale_q(ts - firstTimestamp, videoTimeBase, kMilliseconds);
  }
  // A frame timed at 30 after one at 40 is held at 40.
  if (ms < lastMs) ms = lastMs;
  lastMs = ms;
  return ms;
}

void MovieDecoder::State::decodeSound(const AVPacket* p) {
  // A null packet puts the decoder into draining. A failed send skips a real packet, but when
  // draining the receive loop still runs to collect what is left.
  if (avcodec_send_packet(audio, p) < 0 && p) return;
  while (avcodec_receive_frame(audio, soundFrame) == 0) {
    resample(soundFrame);
    av_frame_unref(soundFrame);
  }
}

void MovieDecoder::State::resample(const AVFrame* frame) {
  // A null frame drains the samples the resampler has delayed. swr_get_out_samples gives an upper
  // bound on the output for `in` new samples plus those buffered.
  const int in = frame ? frame->nb_samples : 0;
  int out = swr_get_out_samples(resampler, in);
  if (out <= 0) return;
  size_t held = heldSound.size();
  // Held back too long (nothing takes the sound): the newest is dropped.
  if (held / 2 + size_t(out) > kMaxHeldSoundFrames) return;
  // Sized for the upper bound, then cut back to what swr_convert actually made.
  heldSound.resize(held + size_t(out) * 2);
  uint8_t* dst = reinterpret_cast<uint8_t*>(heldSound.data() + held);
  int made = swr_convert(resampler, &dst, out,
                         frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, in);
  heldSound.resize(held + size_t(std::max(made, 0)) * 2);
  soundFrames += std::max(made, 0);
}

// The sink may take only a prefix; the rest stays at the front for the next call. At the end of
// the file the decoder and resampler are drained once, and the recursion pushes that tail without
// flushing again, since soundFlushed is already set. finish is called only after all held sound
// has been taken, which may need several calls.
void MovieDecoder::State::pushSound() {
  if (!sound) return;
  if (!heldSound.empty()) {
    int32_t frames = int32_t(heldSound.size() / 2);
    int32_t taken = sound->push(heldSound.data(), frames);
    if (taken > 0) heldSound.erase(heldSound.begin(), heldSound.begin() + size_t(taken) * 2);
  }
  if (endOfFile && !soundFlushed) {
    decodeSound(nullptr);
    resample(nullptr);
    soundFlushed = true;
    pushSound();
    return;
  }
  if (soundFlushed && heldSound.empty() && !soundFinished) {
    sound->finish();
    soundFinished = true;
  }
}

// Reads packets until the sound produced reaches ms + 500. It stops early at the end of the file,
// at 256 queued video packets, or once one second of sound is held unpushed. Example: at ms 1000
// and 44,100 frames made (1000 ms), reading goes on until 66,150 frames (1500 ms).
void MovieDecoder::State::keepSoundAhead(int64_t ms) {
  if (!sound) return;
  pushSound();
  while (!endOfFile && videoPackets.size() < kMaxQueuedPackets &&
         heldSound.size() / 2 < size_t(gxMovieSound::RATE) &&
         soundFrames * 1000 / gxMovieSound::RATE < ms + kSoundLeadMs) {
    readPacket();
    pushSound();
  }
  pushSound();
}

MovieDecoder::MovieDecoder() : s(std::make_unique<State>()) {}
MovieDecoder::~MovieDecoder() = default;

// A path that is not a regular file gives null. A relative path is made absolute against the
// working directory.
std::unique_ptr<MovieDecoder> MovieDecoder::open(const std::string& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  // An absolute name behind "file:", so that nothing in it reads as a protocol.
  std::string absolute = path;
  if (absolute[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return nullptr;
    absolute = std::string(cwd) + "/" + path;
  }
  std::string url = "file:" + absolute;

  // Damaged files are answered with null, not with FFmpeg's complaints.
  av_log_set_level(AV_LOG_QUIET);
  std::unique_ptr<MovieDecoder> m(new MovieDecoder());
  State& s = *m->s;
  AVDictionary* options = nullptr;
  // avformat_open_input uses the entries it knows and leaves the rest in the dictionary, which is
  // freed right after.
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", kContainers, 0);
  // On failure FFmpeg frees the context and sets s.format to null; returning null destroys m and
  // its State.
  int r = avformat_open_input(&s.format, url.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (r < 0) return nullptr;
  // Fills codec parameters and frame rates, which openVideo needs.
  if (avformat_find_stream_info(s.format, nullptr) < 0) return nullptr;
  if (!s.openVideo()) return nullptr;
  s.openAudio();
  s.packet = av_packet_alloc();
  s.current = av_frame_alloc();
  s.next = av_frame_alloc();
  if (!s.packet || !s.current || !s.next) return nullptr;
  return m;
}

int32_t MovieDecoder::width() const { return s->width; }
int32_t MovieDecoder::height() const { return s->height; }
bool MovieDecoder::hasSound() const { return s->audio != nullptr; }

// Without an audio stream the sink is dropped, so it never gets push or finish calls.
void MovieDecoder::setSound(std::unique_ptr<gxMovieSound> sound) {
  s->sound = s->audio ? std::move(sound) : nullptr;
}

// Decodes a next frame when none is held, and promotes it while nothing is current or its time is
// at most ms. Example: frames at 0, 40 and 80 with ms 50 leave 40 current and 80 held as next, and
// return NEW_FRAME. The very first frame is promoted whatever ms is.
MovieDecoder::Step MovieDecoder::advanceTo(int64_t ms) {
  State& st = *s;
  bool progressed = false;
  for (;;) {
    if (!st.hasNext) {
      if (!st.decodeVideo(st.next)) break;
      st.nextMs = st.timeOf(st.next);
      st.hasNext = true;
    }
    if (st.hasCurrent && st.nextMs > ms) break;
    std::swap(st.current, st.next);
    av_frame_unref(st.next);
    st.currentMs = st.nextMs;
    st.hasCurrent = true;
    st.hasNext = false;
    progressed = true;
  }
  st.keepSoundAhead(ms);
  // No frame could ever be decoded.
  if (!st.hasCurrent) return Step::ENDED;
  if (progressed) return Step::NEW_FRAME;
  // The last frame at 4960 with frameMs 40 gives ENDED from ms 5000.
  if (!st.hasNext && ms >= st.currentMs + st.frameMs) return Step::ENDED;
  return Step::SAME_FRAME;
}

// The caller's buffer must hold height rows of pitch bytes each. sws_getCachedContext reuses the
// scaler while the frame's size and format and the target stay the same, and it scales a frame
// whose size differs from the stream's back to width × height.
bool MovieDecoder::convertFrame(uint8_t* bits, int32_t pitch, const PixelFormatDesc& format) {
  if (!s->hasCurrent || !bits) return false;
  const AVFrame* f = s->current;
  const AVPixelFormat direct = avFormatFor(format);
  const AVPixelFormat target = direct == AV_PIX_FMT_NONE ? AV_PIX_FMT_BGRA : direct;
  s->scaler =
      sws_getCachedContext(s->scaler, f->width, f->height, AVPixelFormat(f->format), s->width,
                           s->height, target, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!s->scaler) return false;
  if (direct != AV_PIX_FMT_NONE) {
    uint8_t* planes[4] = {bits, nullptr, nullptr, nullptr};
    int strides[4] = {pitch, 0, 0, 0};
    return sws_scale(s->scaler, f->data, f->linesize, 0, f->height, planes, strides) > 0;
  }
  // Other formats: through ARGB and the format's own write routine.
  gxPixelFormat pf(format);
  if (!pf.hasRoutines()) return false;
  // A temporary width × height buffer of 32-bit values with a stride of width × 4 bytes; BGRA
  // bytes are read back from it as 32-bit ARGB values.
  std::vector<uint32_t> argb(size_t(s->width) * size_t(s->height));
  uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(argb.data()), nullptr, nullptr, nullptr};
  int strides[4] = {s->width * 4, 0, 0, 0};
  if (sws_scale(s->scaler, f->data, f->linesize, 0, f->height, planes, strides) <= 0) return false;
  // Each pixel goes through the format's write routine, stepping bytesPerPixel along the row and
  // pitch bytes between rows.
  for (int32_t y = 0; y < s->height; ++y) {
    uint8_t* row = bits + size_t(y) * size_t(pitch);
    for (int32_t x = 0; x < s->width; ++x)
      pf.write(row + size_t(x) * size_t(pf.bytesPerPixel),
               argb[size_t(y) * size_t(s->width) + size_t(x)]);
  }
  return true;
}
