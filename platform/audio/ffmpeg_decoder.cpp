// Decoding through FFmpeg for the formats libsndfile cannot read.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/audio/decoder.h"

namespace {

// The highest sample rate open() accepts; a stream reporting more than this, or less than 1 Hz, is
// refused.
constexpr int kMaxRate = 768000;

// Reads the file through libavformat, decodes its best audio stream and resamples each decoded
// frame into interleaved 16-bit samples in pending_, which read() copies out across as many calls
// as it takes.
class FfmpegDecoder : public AudioDecoder {
 public:
  // Also runs after open() has failed partway, so some of these fields may still be null here.
  ~FfmpegDecoder() override {
    swr_free(&swr_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
  }

  bool open(const std::string& path) {
    av_log_set_level(AV_LOG_QUIET);
    // Only plain files: a name must never reach a network or device protocol.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The file: prefix makes the whole name a local path, so a colon or "://" inside it is never
    // read as the start of another protocol.
    std::string url = "file:" + path;
    int opened = avformat_open_input(&format_, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return false;
    if (avformat_find_stream_info(format_, nullptr) < 0) return false;
    // Negative when the file has no audio stream, which makes open() fail.
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream_ < 0) return false;
    AVCodecParameters* par = format_->streams[stream_]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    if (!decoder) return false;
    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || avcodec_parameters_to_context(codec_, par) < 0) return false;
    if (avcodec_open2(codec_, decoder, nullptr) < 0) return false;
    if (codec_->sample_rate < 1 || codec_->sample_rate > kMaxRate) return false;
    if (codec_->ch_layout.nb_channels < 1) return false;
    // Anything above two channels is mixed down to stereo by the resampler that convert() sets up.
    channels = codec_->ch_layout.nb_channels == 1 ? 1 : 2;
    rate = codec_->sample_rate;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    return packet_ && frame_;
  }

  int read(int16_t* out, int max_frames) override {
    int produced = 0;
    while (produced < max_frames) {
      // Whole frames still waiting in pending_ after the part already handed out.
      size_t have = (pending_.size() - pendingAt_) / size_t(channels);
      if (have == 0) {
        pending_.clear();
        pendingAt_ = 0;
        if (!decodeFrame()) break;
        continue;
      }
      // With 3000 frames pending and 4096 asked for, n is 3000; the loop then decodes again for
      // the other 1096.
      int n = int(std::min<size_t>(have, size_t(max_frames - produced)));
      std::memcpy(out + produced * channels, &pending_[pendingAt_], size_t(n) * channels * 2);
      pendingAt_ += size_t(n) * channels;
      produced += n;
    }
    return produced;
  }

  bool rewind() override {
    // Seeks to timestamp 0 with the file-wide seek first, then falls back to a backward frame seek
    // on the chosen stream.
    if (avformat_seek_file(format_, -1, INT64_MIN, 0, 0, 0) < 0 &&
        av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD) < 0)
      return false;
    avcodec_flush_buffers(codec_);
    // The resampler is dropped so samples it still buffers from before the seek are not played
    // after it; convert() builds a new one.
    swr_free(&swr_);
    pending_.clear();
    pendingAt_ = 0;
    // Lets decodeFrame() read packets again after an earlier end of input.
    inputEnded_ = false;
    return true;
  }

 private:
  // Decodes the next frame into `pending_`; false at the end or on an error.
  bool decodeFrame() {
    // Takes a decoded frame when the decoder has one; on EAGAIN it feeds the next packet; once
    // input has ended, the flush packet goes in once, and the next EAGAIN or end-of-file ends
    // decoding.
    for (;;) {
      int got = avcodec_receive_frame(codec_, frame_);
      if (got == 0) {
        bool ok = convert();
        av_frame_unref(frame_);
        if (!ok) return false;
        // A frame can convert to no samples while the resampler holds them back, so decoding goes
        // on until pending_ holds some.
        if (!pending_.empty()) return true;
        continue;
      }
      if (got != AVERROR(EAGAIN) || inputEnded_) return false;
      if (av_read_frame(format_, packet_) < 0) {
        inputEnded_ = true;
        avcodec_send_packet(codec_, nullptr);  // drains what the decoder holds
        continue;
      }
      // A damaged packet is skipped; reading goes on through the file.
      if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
      // The packet is unreferenced whatever its stream, so packets of other streams are read past
      // and dropped.
      av_packet_unref(packet_);
    }
  }

  bool convert() {
    // An empty frame leaves pending_ empty, so decodeFrame() moves on to the next frame.
    if (frame_->nb_samples <= 0) return true;
    // The resampler is built from the first frame's format, rate and layout, and it is then used
    // for every later frame until a rewind.
    if (!swr_) {
      AVChannelLayout out_layout;
      av_channel_layout_default(&out_layout, channels);
      AVChannelLayout in_layout;
      if (frame_->ch_layout.nb_channels > 0)
        av_channel_layout_copy(&in_layout, &frame_->ch_layout);
      else
        av_channel_layout_default(&in_layout, codec_->ch_layout.nb_channels);
      // An unspecified channel order is replaced with the default layout for the same count, so
      // the resampler can map the channels.
      if (in_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in_layout, in_layout.nb_channels);
      // Falls back to the codec rate when the frame does not carry one.
      int rate_in = frame_->sample_rate > 0 ? frame_->sample_rate : rate;
      int made = swr_alloc_set_opts2(&swr_, &out_layout, AV_SAMPLE_FMT_S16, rate, &in_layout,
                                     AVSampleFormat(frame_->format), rate_in, 0, nullptr);
      av_channel_layout_uninit(&in_layout);
      av_channel_layout_uninit(&out_layout);
      if (made < 0 || swr_init(swr_) < 0) return false;
    }
    // An upper bound that includes samples the resampler is still holding; pending_ is then cut
    // down to the count actually produced.
    int room = swr_get_out_samples(swr_, frame_->nb_samples);
    if (room <= 0) return true;
    pending_.resize(size_t(room) * channels);
    uint8_t* out = reinterpret_cast<uint8_t*>(pending_.data());
    int n = swr_convert(swr_, &out, room, const_cast<const uint8_t**>(frame_->extended_data),
                        frame_->nb_samples);
    if (n < 0) return false;
    pending_.resize(size_t(n) * channels);
    return true;
  }

  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int stream_ = -1;
  bool inputEnded_ = false;
  std::vector<int16_t> pending_;
  size_t pendingAt_ = 0;
};

}  // namespace

std::unique_ptr<AudioDecoder> openFfmpegDecoder(const std::string& path) {
  auto decoder = std::make_unique<FfmpegDecoder>();
  // On failure the unique_ptr deletes the half-opened decoder, and the destructor frees whatever
  // open() had allocated.
  if (!decoder->open(path)) return nullptr;
  return decoder;
}
