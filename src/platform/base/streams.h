// Byte streams: the abstract TStream with positioned reads and writes, a
// growable memory stream, a file stream and a string stream.
//
// Files opened for reading are regular files only: a FIFO, a device or a
// directory is refused at once (the open never blocks), and a file larger
// than the read cap is refused too, so outside input is bounded before it
// sizes anything. Names are resolved with ResolveFileName (Windows-style
// names, case-insensitive fallback) before a file is opened for reading.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/exceptions.h"

namespace orvane {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    virtual ~TStream();

    // Reads or writes up to count bytes at the position and advances it;
    // answers the number of bytes moved (0 at the end, never negative).
    virtual int64_t Read(void* buf, int64_t count) = 0;
    virtual int64_t Write(const void* buf, int64_t count) = 0;
    // Answers the new position.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    int64_t Position();
    void SetPosition(int64_t position);
    virtual int64_t Size();
    virtual void SetSize(int64_t newSize);

    // Exactly count bytes or EReadError "Stream read error".
    void ReadBuffer(void* buf, int64_t count);
    // Exactly count bytes or EWriteError "Stream write error".
    void WriteBuffer(const void* buf, int64_t count);
    // Copies count bytes from src's position; count <= 0 copies all of src
    // from position 0. Answers the number of bytes copied.
    int64_t CopyFrom(TStream& src, int64_t count);
};

// A stream over a growable block of memory. Growth is amortised; the block
// is released by Clear or SetSize(0).
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;
    TMemoryStream(const TMemoryStream&) = delete;
    TMemoryStream& operator=(const TMemoryStream&) = delete;

    int64_t Read(void* buf, int64_t count) override;
    int64_t Write(const void* buf, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return size_; }
    // Keeps the position unless it lies past the new end.
    void SetSize(int64_t newSize) override;

    void* Memory() { return memory_; }
    const void* Memory() const { return memory_; }
    void Clear();

    // Replaces the content with all of stream (from its position 0) or of
    // the file; the position becomes 0. Files follow the reading rules.
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    void SaveToStream(TStream& stream);
    void SaveToFile(const std::string& fileName);

private:
    void SetCapacity(int64_t newCapacity);

    char* memory_ = nullptr;
    int64_t size_ = 0;
    int64_t capacity_ = 0;
    int64_t position_ = 0;
};

// File modes: one access mode, optionally or'ed with a share flag. Share
// flags are accepted and ignored (POSIX has no mandatory sharing modes).
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;
// Creates the file or truncates an existing one, open for reading and writing.
constexpr uint16_t fmCreate = 0xFF00;

// The largest file that is opened for reading, in bytes (a process-wide
// setting; default 256 MiB). Values below 0 are taken as 0.
int64_t MaxReadFileSize();
void SetMaxReadFileSize(int64_t maxBytes);

// A stream over an open file. A failed open raises EFOpenError "Cannot open
// file \"%s\". %s" (fmCreate: EFCreateError "Cannot create file \"%s\". %s"),
// the second text being the system's reason.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& fileName, uint16_t mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* buf, int64_t count) override;
    int64_t Write(const void* buf, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t newSize) override;

    // The name as given and the path actually opened (after resolution).
    const std::string& FileName() const { return fileName_; }
    const std::string& OpenedPath() const { return openedPath_; }
    int Handle() const { return fd_; }

private:
    std::string fileName_;
    std::string openedPath_;
    int fd_ = -1;
};

// A memory stream whose content is a std::string.
class TStringStream : public TStream {
public:
    TStringStream() = default;
    explicit TStringStream(std::string data) : data_(std::move(data)) {}

    int64_t Read(void* buf, int64_t count) override;
    int64_t Write(const void* buf, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(data_.size()); }
    void SetSize(int64_t newSize) override;

    const std::string& DataString() const { return data_; }
    // The bytes from the position on, at most count (count < 0: all); advances.
    std::string ReadString(int64_t count);
    void WriteString(const std::string& text) { WriteBuffer(text.data(), static_cast<int64_t>(text.size())); }

private:
    std::string data_;
    int64_t position_ = 0;
};

// Reads a whole file with the reading rules above; a file larger than
// maxBytes (or than MaxReadFileSize(), whichever is smaller) is refused with
// EFOpenError. maxBytes < 0 means the global cap alone.
std::string ReadFileToString(const std::string& fileName, int64_t maxBytes = -1);

} // namespace orvane
