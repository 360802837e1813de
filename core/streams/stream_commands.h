// The commands that read and write bytes, numbers, strings and lines on any
// stream. Values are little-endian; a string is a 32-bit length and its
// bytes; a line is its bytes and CR LF.
#pragma once
#include <cstdint>

#include "core/lang/qnstr.h"
#include "core/runtime/lifecycle.h"
#include "core/streams/qnstream.h"

// The live stream of a handle; "Stream does not exist" otherwise, in every mode.
qnStream* checkStream(int32_t handle);

// Longest string ReadString and ReadLine make. A longer length read from a
// stream gives an empty string; a longer line ends there.
constexpr int32_t STREAM_STRING_LIMIT = 64 << 20;

int32_t Eof(int32_t stream);
int32_t ReadAvail(int32_t stream);
int32_t ReadByte(int32_t stream);
int32_t ReadShort(int32_t stream);
int32_t ReadInt(int32_t stream);
float ReadFloat(int32_t stream);
qnStr* ReadString(int32_t stream);
qnStr* ReadLine(int32_t stream);
void WriteByte(int32_t stream, int32_t byte);
void WriteShort(int32_t stream, int32_t value);
void WriteInt(int32_t stream, int32_t value);
void WriteFloat(int32_t stream, float value);
void WriteString(int32_t stream, qnStr* string);
void WriteLine(int32_t stream, qnStr* string);
void CopyStream(int32_t src_stream, int32_t dest_stream, int32_t buffer_size);

void stream_link(LinkCallback link);
