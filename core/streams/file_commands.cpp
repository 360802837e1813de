/*
 * Implements the file and directory commands and the module's create, destroy and link routines.
 * File streams come from qnFileStream::open, are recorded in file_set and reach the program as
 * their handle numbers; each use checks the handle for the file-stream kind. Directory and path
 * commands pass the program's text to gx_filesys. That object exists only between
 * filesystem_create and filesystem_destroy, so these commands need the module created first.
 */
#include "core/streams/file_commands.h"

#include <set>

#include "core/runtime/handle_check.h"
#include "core/runtime/thunk.h"
#include "core/streams/file_stream.h"
#include "platform/runtime/gxfilesystem.h"
#include "platform/runtime/gxruntime.h"

gxFileSystem* gx_filesys = nullptr;

namespace {

// Every file stream the program has open.
std::set<qnFileStream*> file_set;

// Returns 0 when the file cannot be opened, otherwise the stream's handle, valid until CloseFile
// or module destruction.
int32_t openFile(qnStr* filename, qnFileStream::Mode mode) {
  qnFileStream* f = qnFileStream::open(takeText(filename), mode);
  if (!f) return 0;
  file_set.insert(f);
  return f->handleId;
}

}  // namespace

qnFileStream* checkFileStream(int32_t handle) {
  // The mask admits only file-stream handles, which is what makes the downcast below hold.
  qnStream* s = checkedHandle<qnStream>(handle, handleMask(HK_FILE_STREAM), "File does not exist");
  return static_cast<qnFileStream*>(s);
}

int32_t OpenFile(qnStr* filename) { return openFile(filename, qnFileStream::READ_WRITE); }

int32_t ReadFile(qnStr* filename) { return openFile(filename, qnFileStream::READ); }

int32_t WriteFile(qnStr* filename) { return openFile(filename, qnFileStream::WRITE); }

void CloseFile(int32_t file_stream) {
  qnFileStream* f = checkFileStream(file_stream);
  // Removed from the set before deletion so module destruction cannot delete it again; deleting
  // flushes pending writes and gives up the handle.
  file_set.erase(f);
  delete f;
}

int32_t FilePos(int32_t file_stream) { return int32_t(checkFileStream(file_stream)->position()); }

int32_t SeekFile(int32_t file_stream, int32_t pos) {
  // -1 when the stream cannot move there, a negative pos included.
  return int32_t(checkFileStream(file_stream)->seek(pos));
}

int32_t ReadDir(qnStr* dirname) {
  gxDir* dir = gx_filesys->openDir(takeText(dirname));
  // 0 when the listing cannot be opened.
  return dir ? handOut(dir->handleId, HK_DIR, dir) : 0;
}

void CloseDir(int32_t dir) {
  // A handle that names no listing is ignored, as the file system ignores a
  // listing it does not hold.
  if (gxDir* d = static_cast<gxDir*>(handleLookup(dir, handleMask(HK_DIR)))) gx_filesys->closeDir(d);
}

qnStr* NextFile(int32_t dir) {
  gxDir* d = checkedHandle<gxDir>(dir, handleMask(HK_DIR), "Directory does not exist");
  return new qnStr(d->getNextFile());
}

qnStr* CurrentDir() { return new qnStr(gx_filesys->getCurrentDir()); }

void ChangeDir(qnStr* dir) { gx_filesys->setCurrentDir(takeText(dir)); }

void CreateDir(qnStr* dir) { gx_filesys->createDir(takeText(dir)); }

void DeleteDir(qnStr* dir) { gx_filesys->deleteDir(takeText(dir)); }

int32_t FileSize(qnStr* file) { return gx_filesys->getFileSize(takeText(file)); }

int32_t FileType(qnStr* file) { return gx_filesys->getFileType(takeText(file)); }

void CopyFile(qnStr* file, qnStr* to) {
  // Taken into a local first so the source text is read before the destination; C++ leaves
  // argument evaluation order unspecified.
  std::string from = takeText(file);
  gx_filesys->copyFile(from, takeText(to));
}

void DeleteFile(qnStr* file) { gx_filesys->deleteFile(takeText(file)); }

bool filesystem_create() {
  // A null file system makes creation fail, which the lifecycle reports as "filesystem_create
  // failed".
  gx_filesys = gx_runtime->openFileSystem(0);
  return gx_filesys != nullptr;
}

bool filesystem_destroy() {
  // Takes the first element each time and erases it before deleting, so no iterator outlives its
  // element; each delete flushes that file.
  while (!file_set.empty()) {
    qnFileStream* f = *file_set.begin();
    file_set.erase(file_set.begin());
    delete f;
  }
  gx_runtime->closeFileSystem(gx_filesys);
  // Cleared so no command reaches the closed file system.
  gx_filesys = nullptr;
  return true;
}

void filesystem_link(LinkCallback link) {
  // Each signature is a literal, since the link callback keeps the text by pointer; the marks
  // match the handlers' types, % with int32_t and $ with qnStr*.
  link("%OpenFile$filename", handler<OpenFile>());
  link("%ReadFile$filename", handler<ReadFile>());
  link("%WriteFile$filename", handler<WriteFile>());
  link("CloseFile%file_stream", handler<CloseFile>());
  link("%FilePos%file_stream", handler<FilePos>());
  link("%SeekFile%file_stream%pos", handler<SeekFile>());
  link("%ReadDir$dirname", handler<ReadDir>());
  link("CloseDir%dir", handler<CloseDir>());
  link("$NextFile%dir", handler<NextFile>());
  link("$CurrentDir", handler<CurrentDir>());
  link("ChangeDir$dir", handler<ChangeDir>());
  link("CreateDir$dir", handler<CreateDir>());
  link("DeleteDir$dir", handler<DeleteDir>());
  link("%FileSize$file", handler<FileSize>());
  link("%FileType$file", handler<FileType>());
  link("CopyFile$file$to", handler<CopyFile>());
  link("DeleteFile$file", handler<DeleteFile>());
}
