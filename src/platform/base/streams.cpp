#include "platform/base/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/base/paths.h"
#include "platform/base/strings.h"

namespace orvane {

namespace {

std::atomic<int64_t> gMaxReadFileSize{int64_t(256) * 1024 * 1024};

// One read() or write() moves at most this much, well inside ssize_t.
constexpr int64_t kMaxChunk = int64_t(1) << 30;

// No in-memory stream grows beyond this. It is far above anything the library
// holds, but keeps a corrupt size or position from asking the allocator for
// an absurd block (or from zero-filling one).
constexpr int64_t kMaxMemoryStreamSize = int64_t(1) << 40;

// position + offset, clamped to [0, INT64_MAX] instead of overflowing.
int64_t OffsetPosition(int64_t base, int64_t offset) {
    int64_t result = 0;
    if (__builtin_add_overflow(base, offset, &result)) return offset < 0 ? 0 : INT64_MAX;
    return result < 0 ? 0 : result;
}

[[noreturn]] void RaiseOpenError(const std::string& fileName, const char* reason) {
    throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName.c_str(), reason));
}

[[noreturn]] void RaiseCreateError(const std::string& fileName, const char* reason) {
    throw EFCreateError(Format("Cannot create file \"%s\". %s", fileName.c_str(), reason));
}

// Checks a file just opened with O_NONBLOCK: it must be a regular file no
// larger than cap (cap < 0: no cap), truncated when truncate is set, and it
// is switched back to blocking. Answers the reason for a refusal, or an empty
// text when the file is fine. The reason is copied: strerror's buffer may not
// outlive the close that follows a refusal.
std::string RefusalOfOpened(int fd, int64_t cap, bool truncate) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode)) return "Not a regular file";
    if (cap >= 0 && st.st_size > cap) return std::strerror(EFBIG);
    if (truncate && ::ftruncate(fd, 0) != 0) return std::strerror(errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) return std::strerror(errno);
    return std::string();
}

// Opens an existing file under the reading rules: the name is resolved, the
// open never blocks (O_NONBLOCK, cleared afterwards), anything but a regular
// file is refused, and so is a file larger than cap (cap < 0: no cap).
int OpenExisting(const std::string& fileName, int accessFlags, int64_t cap, std::string& openedPath) {
    openedPath = ResolveFileName(fileName);
    if (openedPath.empty() || ContainsNul(openedPath)) RaiseOpenError(fileName, std::strerror(ENOENT));
    const int fd = ::open(openedPath.c_str(), accessFlags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) RaiseOpenError(fileName, std::strerror(errno));
    const std::string refusal = RefusalOfOpened(fd, cap, false);
    if (!refusal.empty()) {
        ::close(fd);
        RaiseOpenError(fileName, refusal.c_str());
    }
    return fd;
}

// Moves count bytes through read() or write(), a chunk at a time and again
// after an interruption; answers how many moved before the end or an error.
template <typename Byte, typename Transfer>
int64_t MoveAll(int fd, Byte* p, int64_t count, Transfer transfer) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = transfer(fd, p + done, static_cast<size_t>(std::min(count - done, kMaxChunk)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t ReadFd(int fd, void* buf, int64_t count) {
    return MoveAll(fd, static_cast<char*>(buf), count, ::read);
}

int64_t WriteFd(int fd, const void* buf, int64_t count) {
    return MoveAll(fd, static_cast<const char*>(buf), count, ::write);
}

// The memory and string streams keep their bytes in one block of size bytes
// and share the rules for reading, writing past the end and seeking.

// Copies up to count bytes from data at position into buf and advances.
int64_t ReadBlock(const char* data, int64_t size, int64_t& position, void* buf, int64_t count) {
    if (count <= 0 || position >= size) return 0;
    const int64_t n = std::min(count, size - position);
    std::memcpy(buf, data + position, static_cast<size_t>(n));
    position += n;
    return n;
}

// Where a write of count bytes at position ends; false when that overflows
// or passes the largest in-memory stream.
bool WriteEnd(int64_t position, int64_t count, int64_t& end) {
    return !__builtin_add_overflow(position, count, &end) && end <= kMaxMemoryStreamSize;
}

// The new position of a seek, clamped to [0, INT64_MAX].
int64_t SeekBlock(int64_t position, int64_t size, int64_t offset, TSeekOrigin origin) {
    switch (origin) {
    case TSeekOrigin::soBeginning: return offset < 0 ? 0 : offset;
    case TSeekOrigin::soCurrent: return OffsetPosition(position, offset);
    case TSeekOrigin::soEnd: return OffsetPosition(size, offset);
    }
    return position;
}

} // namespace

int64_t MaxReadFileSize() { return gMaxReadFileSize.load(std::memory_order_relaxed); }

void SetMaxReadFileSize(int64_t maxBytes) {
    gMaxReadFileSize.store(maxBytes < 0 ? 0 : maxBytes, std::memory_order_relaxed);
}

// ---- TStream ----

TStream::~TStream() = default;

int64_t TStream::Position() { return Seek(0, TSeekOrigin::soCurrent); }

void TStream::SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }

int64_t TStream::Size() {
    const int64_t position = Seek(0, TSeekOrigin::soCurrent);
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

void TStream::SetSize(int64_t) {}

void TStream::ReadBuffer(void* buf, int64_t count) {
    if (count <= 0) return;
    if (Read(buf, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buf, int64_t count) {
    if (count <= 0) return;
    if (Write(buf, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& src, int64_t count) {
    if (count <= 0) {
        src.SetPosition(0);
        count = src.Size();
    }
    constexpr int64_t kBufferSize = 64 * 1024;
    std::unique_ptr<char[]> buffer(new char[kBufferSize]);
    int64_t left = count;
    while (left > 0) {
        const int64_t n = std::min(left, kBufferSize);
        src.ReadBuffer(buffer.get(), n);
        WriteBuffer(buffer.get(), n);
        left -= n;
    }
    return count;
}

// ---- TMemoryStream ----

TMemoryStream::~TMemoryStream() { std::free(memory_); }

void TMemoryStream::SetCapacity(int64_t newCapacity) {
    if (newCapacity == capacity_) return;
    if (newCapacity <= 0) {
        std::free(memory_);
        memory_ = nullptr;
        capacity_ = 0;
        return;
    }
    if (newCapacity > kMaxMemoryStreamSize) throw EOutOfMemory("Out of memory");
    void* p = std::realloc(memory_, static_cast<size_t>(newCapacity));
    if (!p) throw EOutOfMemory("Out of memory");
    memory_ = static_cast<char*>(p);
    capacity_ = newCapacity;
}

void TMemoryStream::SetSize(int64_t newSize) {
    if (newSize < 0) newSize = 0;
    if (newSize == 0) {
        SetCapacity(0);
    } else if (newSize > capacity_) {
        SetCapacity(newSize);
    }
    if (newSize > size_) std::memset(memory_ + size_, 0, static_cast<size_t>(newSize - size_));
    size_ = newSize;
    if (position_ > size_) position_ = size_;
}

void TMemoryStream::Clear() {
    SetCapacity(0);
    size_ = 0;
    position_ = 0;
}

int64_t TMemoryStream::Read(void* buf, int64_t count) {
    return ReadBlock(memory_, size_, position_, buf, count);
}

int64_t TMemoryStream::Write(const void* buf, int64_t count) {
    if (count <= 0) return 0;
    int64_t end = 0;
    if (!WriteEnd(position_, count, end)) return 0;
    if (end > capacity_) {
        // Amortised growth: at least half again, so n appends cost O(n).
        int64_t grown = capacity_ + capacity_ / 2;
        if (grown < 4096) grown = 4096;
        SetCapacity(std::min(std::max(end, grown), kMaxMemoryStreamSize));
    }
    if (position_ > size_) std::memset(memory_ + size_, 0, static_cast<size_t>(position_ - size_));
    std::memcpy(memory_ + position_, buf, static_cast<size_t>(count));
    position_ = end;
    if (end > size_) size_ = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    position_ = SeekBlock(position_, size_, offset, origin);
    return position_;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    stream.SetPosition(0);
    const int64_t count = stream.Size();
    SetSize(count);
    position_ = 0;
    if (count > 0) stream.ReadBuffer(memory_, count);
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    // The open checked the cap, but the file may have grown since.
    if (file.Size() > MaxReadFileSize()) RaiseOpenError(fileName, std::strerror(EFBIG));
    LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& stream) { stream.WriteBuffer(memory_, size_); }

void TMemoryStream::SaveToFile(const std::string& fileName) {
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : fileName_(fileName) {
    if ((mode & fmCreate) == fmCreate) {
        // Opened without O_TRUNC and truncated only once it is known to be a
        // regular file: a FIFO or device must neither block nor be touched.
        openedPath_ = NormalizeFileName(fileName);
        if (openedPath_.empty() || ContainsNul(openedPath_))
            RaiseCreateError(fileName, std::strerror(ENOENT));
        fd_ = ::open(openedPath_.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd_ < 0) RaiseCreateError(fileName, std::strerror(errno));
        const std::string refusal = RefusalOfOpened(fd_, -1, true);
        if (!refusal.empty()) {
            ::close(fd_);
            fd_ = -1;
            RaiseCreateError(fileName, refusal.c_str());
        }
        return;
    }
    int access = O_RDONLY;
    int64_t cap = MaxReadFileSize();
    switch (mode & 0x3) {
    case fmOpenWrite:
        access = O_WRONLY;
        cap = -1; // nothing is read, so the size does not matter
        break;
    case fmOpenReadWrite: access = O_RDWR; break;
    default: break;
    }
    fd_ = OpenExisting(fileName, access, cap, openedPath_);
}

TFileStream::~TFileStream() {
    if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Read(void* buf, int64_t count) {
    if (count <= 0) return 0;
    return ReadFd(fd_, buf, count);
}

int64_t TFileStream::Write(const void* buf, int64_t count) {
    if (count <= 0) return 0;
    return WriteFd(fd_, buf, count);
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    // The target is computed here and clamped like the memory streams do, so
    // a seek before the start lands at 0 instead of failing.
    int64_t base = 0;
    if (origin == TSeekOrigin::soCurrent) {
        base = ::lseek(fd_, 0, SEEK_CUR);
    } else if (origin == TSeekOrigin::soEnd) {
        struct stat st;
        base = ::fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
    }
    if (base < 0) return -1;
    const off_t result = ::lseek(fd_, static_cast<off_t>(OffsetPosition(base, offset)), SEEK_SET);
    return result < 0 ? -1 : static_cast<int64_t>(result);
}

void TFileStream::SetSize(int64_t newSize) {
    if (newSize < 0 || ::ftruncate(fd_, static_cast<off_t>(newSize)) != 0)
        throw EWriteError("Stream write error");
    if (Position() > newSize) Seek(newSize, TSeekOrigin::soBeginning);
}

// ---- TStringStream ----

int64_t TStringStream::Read(void* buf, int64_t count) {
    return ReadBlock(data_.data(), Size(), position_, buf, count);
}

int64_t TStringStream::Write(const void* buf, int64_t count) {
    if (count <= 0) return 0;
    int64_t end = 0;
    if (!WriteEnd(position_, count, end)) return 0;
    if (end > Size()) data_.resize(static_cast<size_t>(end), '\0');
    std::memcpy(data_.data() + position_, buf, static_cast<size_t>(count));
    position_ = end;
    return count;
}

int64_t TStringStream::Seek(int64_t offset, TSeekOrigin origin) {
    position_ = SeekBlock(position_, Size(), offset, origin);
    return position_;
}

void TStringStream::SetSize(int64_t newSize) {
    if (newSize < 0) newSize = 0;
    if (newSize > kMaxMemoryStreamSize) throw EOutOfMemory("Out of memory");
    data_.resize(static_cast<size_t>(newSize), '\0');
    if (position_ > newSize) position_ = newSize;
}

std::string TStringStream::ReadString(int64_t count) {
    const int64_t size = Size();
    if (position_ >= size) return std::string();
    const int64_t available = size - position_;
    const int64_t n = count < 0 ? available : std::min(count, available);
    std::string result = data_.substr(static_cast<size_t>(position_), static_cast<size_t>(n));
    position_ += n;
    return result;
}

// ---- ReadFileToString ----

std::string ReadFileToString(const std::string& fileName, int64_t maxBytes) {
    const int64_t globalCap = MaxReadFileSize();
    const int64_t cap = (maxBytes >= 0 && maxBytes < globalCap) ? maxBytes : globalCap;
    std::string opened;
    const int fd = OpenExisting(fileName, O_RDONLY, cap, opened);
    std::string data;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
    // The file may grow after the check: read no more than cap + 1 bytes.
    char buffer[64 * 1024];
    bool failed = false;
    while (true) {
        const int64_t room = (cap == INT64_MAX ? cap : cap + 1) - static_cast<int64_t>(data.size());
        if (room <= 0) break;
        const ssize_t n = ::read(fd, buffer, static_cast<size_t>(std::min<int64_t>(room, sizeof buffer)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (failed) throw EReadError("Stream read error");
    if (static_cast<int64_t>(data.size()) > cap) RaiseOpenError(fileName, std::strerror(EFBIG));
    return data;
}

} // namespace orvane
