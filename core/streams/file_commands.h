// The file system module: files opened as streams, and the file and directory
// commands over the platform's file-system object.
#pragma once
#include <cstdint>

#include "core/lang/qnstr.h"
#include "core/runtime/lifecycle.h"

class gxFileSystem;
class qnFileStream;

// The module's file-system object while it is created.
extern gxFileSystem* gx_filesys;

// The file stream of a handle; "File does not exist" otherwise, in every mode.
qnFileStream* checkFileStream(int32_t handle);

int32_t OpenFile(qnStr* filename);
int32_t ReadFile(qnStr* filename);
int32_t WriteFile(qnStr* filename);
void CloseFile(int32_t file_stream);
int32_t FilePos(int32_t file_stream);
int32_t SeekFile(int32_t file_stream, int32_t pos);
int32_t ReadDir(qnStr* dirname);
void CloseDir(int32_t dir);
qnStr* NextFile(int32_t dir);
qnStr* CurrentDir();
void ChangeDir(qnStr* dir);
void CreateDir(qnStr* dir);
void DeleteDir(qnStr* dir);
int32_t FileSize(qnStr* file);
int32_t FileType(qnStr* file);
void CopyFile(qnStr* file, qnStr* to);
void DeleteFile(qnStr* file);

bool filesystem_create();
bool filesystem_destroy();
void filesystem_link(LinkCallback link);
