#pragma once
// The writer of a streamed save, as both systems' backends make it: what is written is held
// in a buffer of 64 KB and goes to the temporary file a buffer at a time (a piece larger than
// the buffer goes at once); the backend says only how bytes reach its file.
#include <cstddef>
#include <string>

#include "platform/files.h"

namespace vtr::platform {

class BufferedFileWriter : public FileWriter {
  public:
    static constexpr size_t kBuffer = 64 * 1024;
    BufferedFileWriter() { buffer_.reserve(kBuffer); }
    void Write(const char* data, size_t size) override {
        if (buffer_.size() + size > kBuffer) Flush();
        if (size >= kBuffer)
            WriteOut(data, size);
        else
            buffer_.append(data, size);
    }
    using FileWriter::Write;
    // What waits in the buffer, written out.
    void Flush() {
        WriteOut(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

  protected:
    // Writes the bytes to the file, all of them; error 57 when it cannot.
    virtual void WriteOut(const char* data, size_t size) = 0;

  private:
    std::string buffer_;
};

}  // namespace vtr::platform
