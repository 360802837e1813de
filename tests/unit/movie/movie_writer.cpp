/*
 * Writes a small test movie with FFmpeg. writeMovie sets up the container and a video encoder, and
 * adds a 16-bit PCM audio encoder when soundRate is above zero. For each frame it sends that
 * frame's square-wave samples first, then a two-colour BGRA picture converted to YUV 4:2:0. Writer
 * owns the objects that early returns must release, so each failure path can simply return
 * fail(...). Null frames sent at the end flush both encoders before the trailer is written.
 */
#include "tests/unit/movie/movie_writer.h"

#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

struct Writer {
  AVFormatContext* out = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVPacket* packet = av_packet_alloc();

  // Works from any partly built state: the free calls accept null, and the file is closed only
  // when avio_open has set pb.
  ~Writer() {
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (out && out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
  }

  // Sends one frame, then writes every packet the encoder has ready. EAGAIN (the encoder wants
  // more input) and EOF (a flush has finished) both end the drain successfully. A null frame
  // starts the flush, so the loop then runs until EOF.
  bool encode(AVCodecContext* ctx, AVStream* stream, const AVFrame* frame) {
    if (avcodec_send_frame(ctx, frame) < 0) return false;
    for (;;) {
      int r = avcodec_receive_packet(ctx, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // Packets are stamped in the encoder's time base, and avformat_write_header may change the
      // stream's time base, so the stamps are converted here.
      av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(out, packet) < 0) return false;
    }
  }
};

// Prints the reason and returns false, so a caller can return its result directly.
bool fail(const char* what) {
  std::fprintf(stderr, "writeMovie: %s\n", what);
  return false;
}

}  // namespace

bool writeMovie(const std::string& path, const MovieRecipe& recipe) {
  Writer w;
  if (avformat_alloc_output_context2(&w.out, nullptr, recipe.container, path.c_str()) < 0)
    return fail("no such container");
  const AVCodec* vc = avcodec_find_encoder_by_name(recipe.codec);
  if (!vc) return fail("no such encoder");
  w.videoStream = avformat_new_stream(w.out, nullptr);
  w.video = avcodec_alloc_context3(vc);
  w.video->width = recipe.width;
  w.video->height = recipe.height;
  // Ticks of 1/fps seconds, so frame i gets pts i; at fps 10, frame 3 starts at 0.3 s.
  w.video->time_base = AVRational{1, recipe.fps};
  w.video->framerate = AVRational{recipe.fps, 1};
  w.video->pix_fmt = AV_PIX_FMT_YUV420P;
  // A keyframe at least every three frames; the QSCALE flag makes every frame use global_quality,
  // here quantiser 2 in lambda units.
  w.video->gop_size = 3;
  w.video->flags |= AV_CODEC_FLAG_QSCALE;
  w.video->global_quality = FF_QP2LAMBDA * 2;
  // Containers that keep codec setup in their header need it emitted as extradata rather than in
  // the stream.
  if (w.out->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(w.video, vc, nullptr) < 0) return fail("video encoder refused");
  avcodec_parameters_from_context(w.videoStream->codecpar, w.video);
  w.videoStream->time_base = w.video->time_base;

  if (recipe.soundRate > 0) {
    const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    w.audioStream = avformat_new_stream(w.out, nullptr);
    w.audio = avcodec_alloc_context3(ac);
    w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    w.audio->sample_rate = recipe.soundRate;
    av_channel_layout_default(&w.audio->ch_layout, recipe.soundChannels);
    // One tick per sample, so an audio pts is a sample index.
    w.audio->time_base = AVRational{1, recipe.soundRate};
    if (avcodec_open2(w.audio, ac, nullptr) < 0) return fail("audio encoder refused");
    avcodec_parameters_from_context(w.audioStream->codecpar, w.audio);
    w.audioStream->time_base = w.audio->time_base;
  }

  if (avio_open(&w.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot write");
  if (avformat_write_header(w.out, nullptr) < 0) return fail("header refused");

  SwsContext* sws =
      sws_getContext(recipe.width, recipe.height, AV_PIX_FMT_BGRA, recipe.width, recipe.height,
                     AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
  std::vector<uint32_t> rgb(size_t(recipe.width) * size_t(recipe.height));
  AVFrame* picture = av_frame_alloc();
  AVFrame* sound = av_frame_alloc();
  // A running sample count across all frames, used both for the wave's phase and for the audio
  // pts.
  int64_t sample = 0;
  bool ok = true;
  // Runs once per entry of recipe.left, so recipe.right must hold at least as many entries. The
  // loop stops after the first failed encode.
  for (size_t i = 0; i < recipe.left.size() && ok; ++i) {
    if (w.audio) {
      // The sound of this frame's time, written ahead of it.
      int count = recipe.soundRate / recipe.fps;
      // Each frame gets a fresh buffer. Example: soundRate 8000 at fps 10 gives 800 samples per
      // frame.
      av_frame_unref(sound);
      sound->format = AV_SAMPLE_FMT_S16;
      sound->sample_rate = recipe.soundRate;
      av_channel_layout_copy(&sound->ch_layout, &w.audio->ch_layout);
      sound->nb_samples = count;
      av_frame_get_buffer(sound, 0);
      auto* pcm = reinterpret_cast<int16_t*>(sound->data[0]);
      // The wave is high for the first half of each period and low for the second: with
      // squarePeriod 50, samples 0 to 24 get amplitude and 25 to 49 get -amplitude. Channels are
      // interleaved, one value each.
      for (int k = 0; k < count; ++k, ++sample) {
        int16_t v = (sample % recipe.squarePeriod) < recipe.squarePeriod / 2 ? recipe.amplitude
                                                                         : int16_t(-recipe.amplitude);
        for (int c = 0; c < recipe.soundChannels; ++c) pcm[k * recipe.soundChannels + c] = v;
      }
      // The inner loop has already moved sample on by count, so this is the frame's first sample:
      // 0 for frame 0, 800 for frame 1 at 8000 Hz and 10 fps.
      sound->pts = sample - count;
      ok = w.encode(w.audio, w.audioStream, sound);
    }
    // Each 0xAARRGGBB word is stored as the bytes B, G, R, A on a little-endian host, which
    // matches the BGRA layout sws reads. With width 64, columns 0 to 31 take left[i] and columns
    // 32 to 63 take right[i].
    for (int y = 0; y < recipe.height; ++y)
      for (int x = 0; x < recipe.width; ++x)
        rgb[size_t(y) * recipe.width + x] =
            0xFF000000u | (x < recipe.width / 2 ? recipe.left[i] : recipe.right[i]);
    av_frame_unref(picture);
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = recipe.width;
    picture->height = recipe.height;
    av_frame_get_buffer(picture, 0);
    const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(rgb.data())};
    int stride[1] = {recipe.width * 4};
    sws_scale(sws, src, stride, 0, recipe.height, picture->data, picture->linesize);
    picture->pts = int64_t(i);
    ok = ok && w.encode(w.video, w.videoStream, picture);
  }
  ok = ok && w.encode(w.video, w.videoStream, nullptr);
  if (w.audio) ok = ok && w.encode(w.audio, w.audioStream, nullptr);
  sws_freeContext(sws);
  av_frame_free(&picture);
  av_frame_free(&sound);
  if (!ok) return fail("encoding failed");
  // True only when the trailer is written; otherwise fail prints the reason and yields false.
  return av_write_trailer(w.out) == 0 || fail("trailer refused");
}
