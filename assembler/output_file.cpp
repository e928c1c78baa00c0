#include "assembler/output_file.h"

namespace tarn {

bool OutputFile::Create(FileAccess& files, const std::string& path) {
  static_cast<void>(Close());
  stream_ = files.Create(path);
  if (!stream_) return false;
  files_ = &files;
  path_ = path;
  buffer_.clear();
  buffer_.reserve(kFlushSize + 1024);
  written_ = 0;
  ok_ = true;
  return true;
}

void OutputFile::Flush() {
  if (!stream_) {
    buffer_.clear();
    return;
  }
  if (!buffer_.empty() && !stream_->Write(buffer_)) ok_ = false;
  written_ += buffer_.size();
  buffer_.clear();
}

void OutputFile::PutLarge(std::string_view bytes) {
  Flush();
  if (!stream_) return;
  if (!stream_->Write(bytes)) ok_ = false;
  written_ += bytes.size();
}

bool OutputFile::Close() {
  if (!stream_) return false;
  Flush();
  // An incomplete file never takes the name; an older file of the name is no output of this
  // run either, and goes.
  if (ok_) ok_ = stream_->Close();
  if (!ok_) {
    stream_->Discard();
    files_->Remove(path_);
  }
  stream_.reset();
  return ok_;
}

void OutputFile::Discard() {
  if (!stream_) return;
  stream_->Discard();
  stream_.reset();
  buffer_.clear();
}

}  // namespace tarn
