/*
 * Checks reading, writing, seeking and sizing on memory, string and file streams, and the rules
 * for which files may be opened for reading. Typed tests put one set of expectations to both
 * in-memory streams, while the file tests work in a temporary directory held by their fixture.
 * Failures take two forms: Read and Write answer a short count, while ReadBuffer and WriteBuffer
 * throw. The read cap is shared by the whole process, so the fixture sets it back after each test.
 */
#include "platform/base/streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "temp_dir.h"

namespace orvane {
namespace {

using test::TempDir;

// Rewinds first, so the result does not depend on where the caller left the position, and leaves
// the stream at its end. ReadBuffer throws on a short read, so a Size larger than the readable
// data fails the test instead of padding the string.
std::string ReadAll(TStream& stream) {
    stream.SetPosition(0);
    std::string data(static_cast<size_t>(stream.Size()), '\0');
    stream.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
    return data;
}

// The same behaviour from every in-memory stream.
template <typename S> class MemoryLikeStream : public ::testing::Test {};
using MemoryLikeTypes = ::testing::Types<TMemoryStream, TStringStream>;
TYPED_TEST_SUITE(MemoryLikeStream, MemoryLikeTypes);

TYPED_TEST(MemoryLikeStream, ReadWriteSeek) {
    TypeParam s;
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Write("hello", 5), 5);
    EXPECT_EQ(s.Position(), 5);
    EXPECT_EQ(s.Seek(-3, TSeekOrigin::soEnd), 2);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 3); // short read at the end
    EXPECT_STREQ(buf, "llo");
    EXPECT_EQ(s.Read(buf, 8), 0);
    // Seeks are clamped at 0 and may go past the end.
    EXPECT_EQ(s.Seek(-100, TSeekOrigin::soCurrent), 0);
    EXPECT_EQ(s.Seek(-1, TSeekOrigin::soBeginning), 0);
    // The position is 0 here, so the sum reaches INT64_MAX without overflowing. The read after it
    // must see nothing left, although size minus position is far below zero.
    EXPECT_EQ(s.Seek(INT64_MAX, TSeekOrigin::soCurrent), INT64_MAX);
    EXPECT_EQ(s.Read(buf, 1), 0);
    // Writing past the end fills the gap with zeros.
    s.SetPosition(7);
    // The size is 5 and the position 7: offsets 5 and 6 become zeros, the byte lands at 7 and the
    // size grows to 8.
    s.WriteBuffer("!", 1);
    EXPECT_EQ(s.Size(), 8);
    EXPECT_EQ(ReadAll(s), std::string("hello\0\0!", 8));
    // Shrinking pulls the position back.
    s.SetPosition(8);
    s.SetSize(2);
    EXPECT_EQ(s.Position(), 2);
    EXPECT_EQ(ReadAll(s), "he");
    // Growing again must show zeros at offsets 2 and 3, not the "ll" that stood there before the
    // shrink.
    s.SetSize(4);
    EXPECT_EQ(ReadAll(s), std::string("he\0\0", 4));
    EXPECT_EQ(s.Write("x", 0), 0);
    EXPECT_EQ(s.Write("x", -5), 0);
    EXPECT_EQ(s.Read(buf, -5), 0);
}

TYPED_TEST(MemoryLikeStream, ShortReadBufferRaises) {
    TypeParam s;
    s.WriteBuffer("abc", 3);
    s.SetPosition(1);
    char buf[4];
    try {
        // From position 1 two of the three bytes remain, so asking for three is an error rather
        // than a partial result.
        s.ReadBuffer(buf, 3);
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
    s.SetPosition(0);
    EXPECT_NO_THROW(s.ReadBuffer(buf, 3));
    EXPECT_NO_THROW(s.ReadBuffer(buf, 0));
}

TYPED_TEST(MemoryLikeStream, CopyFrom) {
    TypeParam source;
    std::string big(200000, '\0');
    // Since 7 is odd, the pattern passes through all 256 byte values before it repeats, so a block
    // shifted by anything but a multiple of 256 breaks the comparison.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    source.WriteBuffer(big.data(), static_cast<int64_t>(big.size()));
    TMemoryStream all;
    // Writing left source at its end, so a count of 0 has to rewind it before copying.
    EXPECT_EQ(all.CopyFrom(source, 0), static_cast<int64_t>(big.size())); // 0: everything from the start
    EXPECT_EQ(ReadAll(all), big);
    TMemoryStream part;
    source.SetPosition(10);
    EXPECT_EQ(part.CopyFrom(source, 5), 5);
    EXPECT_EQ(ReadAll(part), big.substr(10, 5));
    source.SetPosition(static_cast<int64_t>(big.size()) - 2);
    EXPECT_THROW(part.CopyFrom(source, 5), EReadError);
}

TEST(MemoryStream, MemoryAndClear) {
    TMemoryStream s;
    EXPECT_EQ(s.Memory(), nullptr);
    s.WriteBuffer("abc", 3);
    ASSERT_NE(s.Memory(), nullptr);
    EXPECT_EQ(std::memcmp(s.Memory(), "abc", 3), 0);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(s.Memory(), nullptr);
    // Many small appends (amortised growth) keep every byte.
    for (int i = 0; i < 100000; ++i) {
        const char c = static_cast<char>(i);
        s.WriteBuffer(&c, 1);
    }
    EXPECT_EQ(s.Size(), 100000);
    // 99999 modulo 256 is 159. Both sides take the same cast, so the signedness of char does not
    // matter.
    EXPECT_EQ(static_cast<const char*>(s.Memory())[99999], static_cast<char>(99999));
}

TYPED_TEST(MemoryLikeStream, AbsurdSizesAreRefusedBeforeAllocating) {
    TypeParam s;
    s.WriteBuffer("ab", 2);
    // SetSize reports a refusal by throwing, while Write answers 0 and WriteBuffer turns that into
    // EWriteError. The size stays 2 throughout.
    EXPECT_THROW(s.SetSize(INT64_MAX), EOutOfMemory);
    EXPECT_THROW(s.SetSize(int64_t(1) << 50), EOutOfMemory);
    EXPECT_EQ(s.Size(), 2);
    // INT64_MAX - 1 plus 2 bytes would overflow the sum, whereas 2^50 plus 2 fits and is merely
    // too large; the bounds check has to stop both.
    for (int64_t position : {INT64_MAX - 1, int64_t(1) << 50}) {
        s.SetPosition(position);
        EXPECT_EQ(s.Write("cd", 2), 0) << position;
        EXPECT_THROW(s.WriteBuffer("cd", 2), EWriteError);
    }
    EXPECT_EQ(s.Size(), 2);
}

TEST(StringStream, ReadStringAndDataString) {
    TStringStream s("abcdef");
    EXPECT_EQ(s.ReadString(2), "ab");
    // A count of -1 takes whatever is left. At the end a positive count gives an empty string
    // instead of throwing as ReadBuffer does.
    EXPECT_EQ(s.ReadString(-1), "cdef");
    EXPECT_EQ(s.ReadString(5), "");
    s.SetPosition(0);
    s.WriteString("XY");
    EXPECT_EQ(s.DataString(), "XYcdef");
}

class FileStreamTest : public ::testing::Test {
protected:
    void TearDown() override { SetMaxReadFileSize(256 * 1024 * 1024); }
    TempDir dir_;
};

TEST_F(FileStreamTest, CreateWriteReopenRead) {
    const std::string name = dir_ / "out.bin";
    {
        TFileStream out(name, fmCreate);
        out.WriteBuffer("0123456789", 10);
        EXPECT_EQ(out.Size(), 10);
        EXPECT_EQ(out.Seek(-100, TSeekOrigin::soCurrent), 0); // clamped like memory streams
        EXPECT_EQ(out.Seek(-4, TSeekOrigin::soEnd), 6);
        out.SetSize(8);
        EXPECT_EQ(out.Size(), 8);
        // Position 6 still lies inside the shortened file of 8 bytes, so unlike a position past
        // the new end it is not moved.
        EXPECT_EQ(out.Position(), 6);
    }
    TFileStream in(name, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(in.FileName(), name);
    EXPECT_EQ(in.OpenedPath(), name);
    EXPECT_EQ(ReadAll(in), "01234567");
    EXPECT_EQ(in.Write("x", 1), 0); // read-only
    EXPECT_THROW(in.WriteBuffer("x", 1), EWriteError);
    // fmCreate truncates an existing file.
    { TFileStream again(name, fmCreate); }
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
}

TEST_F(FileStreamTest, OpenReadWriteAndWriteOnly) {
    const std::string name = dir_.Write("rw.txt", "abc");
    {
        TFileStream rw(name, fmOpenReadWrite);
        rw.Seek(0, TSeekOrigin::soEnd);
        rw.WriteBuffer("de", 2);
        EXPECT_EQ(ReadAll(rw), "abcde");
    }
    {
        // fmOpenWrite keeps the content and starts at 0, so one byte replaces the "a" and the
        // other four stay.
        TFileStream w(name, fmOpenWrite);
        w.WriteBuffer("X", 1);
    }
    EXPECT_EQ(ReadFileToString(name), "Xbcde");
}

TEST_F(FileStreamTest, FailuresRaiseWithTheNameAndReason) {
    const std::string missing = dir_ / "missing.htm";
    try {
        TFileStream s(missing, fmOpenRead);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + missing + "\". " + std::strerror(ENOENT));
    }
    const std::string inMissingDir = dir_ / "no/such/dir/x";
    try {
        TFileStream s(inMissingDir, fmCreate);
        FAIL() << "created in a missing directory";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + inMissingDir + "\". " + std::strerror(ENOENT));
    }
    EXPECT_THROW(TFileStream(dir_.Path(), fmCreate), EFCreateError);
    // Both are stream errors.
    EXPECT_THROW(TFileStream(missing, fmOpenRead), EStreamError);
}

struct NonRegularCase {
    const char* what;
    std::string path;
};

TEST_F(FileStreamTest, OnlyRegularFilesAreOpenedAndAFifoNeverBlocks) {
    const std::string fifo = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Nobody ever writes to the FIFO: a blocking open would hang here.
    const NonRegularCase cases[] = {{"fifo", fifo}, {"directory", dir_.Path()}, {"device", "/dev/null"}};
    for (const NonRegularCase& c : cases) {
        EXPECT_THROW(TFileStream(c.path, fmOpenRead), EFOpenError) << c.what;
        EXPECT_THROW(TFileStream(c.path, fmOpenReadWrite), EFOpenError) << c.what;
        EXPECT_THROW(ReadFileToString(c.path), EFOpenError) << c.what;
        TMemoryStream m;
        EXPECT_THROW(m.LoadFromFile(c.path), EFOpenError) << c.what;
    }
    EXPECT_THROW(TFileStream(fifo, fmOpenWrite), EFOpenError);
    // Creating over a FIFO must neither block nor touch it.
    EXPECT_THROW(TFileStream(fifo, fmCreate), EFCreateError);
    // A refused create could still have replaced the pipe with a plain file, so the type is looked
    // up again.
    struct stat st;
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    try {
        TFileStream s(fifo, fmOpenRead);
    } catch (const EFOpenError& e) {
        EXPECT_NE(std::string(e.what()).find("Not a regular file"), std::string::npos) << e.what();
    }
}

// A FIFO reached by every name a document may use for it (as written, through
// a symlink, in other letter case, Windows-style) is refused by every reading
// route at once. The routes run on a worker: should an open block, the test
// releases it by opening the write end, so a regression fails here instead of
// hanging the program.
TEST_F(FileStreamTest, EveryReadingRouteRefusesAFifoWithoutWaitingForAWriter) {
    const std::string fifo = dir_ / "queue";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = dir_ / "queue-link";
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    // Puts a drive letter before an absolute path and turns the slashes round, so this name
    // reaches the pipe only if the drive, the separators and the letter case are all resolved.
    std::string windowsName = "C:" + (dir_ / "QUEUE");
    for (char& c : windowsName)
        if (c == '/') c = '\\';
    const std::vector<std::string> names = {fifo, link, dir_ / "QUEUE", windowsName};

    std::promise<int> refusals;
    std::future<int> result = refusals.get_future();
    std::thread worker([&] {
        // Each name can add five: three opens that throw, FileExists saying no, and the settings
        // file falling back to its default. Four names make 20.
        int refused = 0;
        for (const std::string& name : names) {
            try {
                TFileStream s(name, fmOpenRead);
            } catch (const EFOpenError&) {
                ++refused;
            }
            try {
                (void)ReadFileToString(name);
            } catch (const EFOpenError&) {
                ++refused;
            }
            try {
                TMemoryStream m;
                m.LoadFromFile(name);
            } catch (const EFOpenError&) {
                ++refused;
            }
            if (!FileExists(name)) ++refused;
            const TIniFile ini(name); // a settings file that cannot be read gives the defaults
            if (ini.ReadString("PRINT", "PrintScale", "default") == "default") ++refused;
        }
        refusals.set_value(refused);
    });
    // Must be noted before the loop below, which ends with the future ready in either case and
    // would hide a blocked open.
    const bool returnedAtOnce = result.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // A reader waiting in open is let go once a writer appears. O_NONBLOCK makes this open fail at
    // once when no reader is there, so the loop cannot hang itself, and it repeats because the
    // worker may block again on the next route or name.
    while (result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
    }
    // The worker uses names and the promise by reference, so it has to end before they go out of
    // scope.
    worker.join();
    EXPECT_TRUE(returnedAtOnce) << "an open waited for a writer on the FIFO";
    EXPECT_EQ(result.get(), 5 * static_cast<int>(names.size()));
}

TEST_F(FileStreamTest, SymlinkToARegularFileIsFollowed) {
    const std::string target = dir_.Write("target.txt", "via link");
    const std::string link = dir_ / "link.txt";
    // The check for a regular file applies to the link's target, not to the link.
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(ReadFileToString(link), "via link");
}

TEST_F(FileStreamTest, TheReadCapRefusesLargerFiles) {
    const std::string name = dir_.Write("ten.txt", "0123456789");
    SetMaxReadFileSize(10);
    EXPECT_EQ(MaxReadFileSize(), 10);
    // The cap is inclusive: ten bytes pass at 10 and are refused at 9.
    EXPECT_EQ(ReadFileToString(name), "0123456789");
    SetMaxReadFileSize(9);
    EXPECT_THROW(TFileStream(name, fmOpenRead), EFOpenError);
    EXPECT_THROW(ReadFileToString(name), EFOpenError);
    TMemoryStream m;
    EXPECT_THROW(m.LoadFromFile(name), EFOpenError);
    // Writing needs no reading, so the cap does not apply.
    EXPECT_NO_THROW(TFileStream(name, fmOpenWrite));
    SetMaxReadFileSize(-5);
    EXPECT_EQ(MaxReadFileSize(), 0);
    SetMaxReadFileSize(INT64_MAX);
    EXPECT_EQ(ReadFileToString(name), "0123456789");
    // A per-call cap below the global one.
    EXPECT_THROW(ReadFileToString(name, 4), EFOpenError);
    EXPECT_EQ(ReadFileToString(name, 10), "0123456789");
    const std::string empty = dir_.Write("empty.txt", "");
    // 0 bytes do not exceed a cap of 0, so an empty file still reads.
    EXPECT_EQ(ReadFileToString(empty, 0), "");
}

TEST_F(FileStreamTest, MemoryStreamSavesAndLoads) {
    TMemoryStream m;
    m.WriteBuffer("saved\0bytes", 11);
    const std::string name = dir_ / "saved.bin";
    m.SaveToFile(name);
    TMemoryStream back;
    back.WriteBuffer("old content", 11);
    // Loading replaces what the stream held and rewinds it, so nothing of "old content" may
    // remain.
    back.LoadFromFile(name);
    EXPECT_EQ(back.Position(), 0);
    EXPECT_EQ(ReadAll(back), std::string("saved\0bytes", 11));
    TStringStream copy;
    // ReadAll left back at its end, so SaveToStream has to write the whole content whatever the
    // position is.
    back.SaveToStream(copy);
    EXPECT_EQ(copy.DataString(), std::string("saved\0bytes", 11));
}

TEST_F(FileStreamTest, WindowsNamesAreResolvedForReading) {
    dir_.Write("Docs/Images/Logo.GIF", "GIF89a");
    const std::string windowsName = dir_.Path() + "\\docs\\images\\logo.gif";
    TFileStream s(windowsName, fmOpenRead);
    EXPECT_EQ(s.OpenedPath(), dir_ / "Docs/Images/Logo.GIF");
    EXPECT_EQ(ReadAll(s), "GIF89a");
}

TEST_F(FileStreamTest, NamesWithANulByteAreNeverOpened) {
    const std::string existing = dir_.Write("real.txt", "secret");
    // The five bytes are a NUL and ".png". A C call would stop at the NUL and open real.txt,
    // although the string as a whole ends in .png.
    const std::string name = existing + std::string("\0.png", 5);
    EXPECT_THROW(TFileStream(name, fmOpenRead), EFOpenError);
    EXPECT_THROW(ReadFileToString(name), EFOpenError);
    EXPECT_THROW(TFileStream(name, fmCreate), EFCreateError);
    EXPECT_EQ(ReadFileToString(existing), "secret"); // not truncated by the refused create
}

} // namespace
} // namespace orvane
