// The file layer of our PDF output: numbered objects written one after the
// other through a byte sink, deflated streams, the cross-reference table
// and the trailer. It knows nothing of pages or fonts; the writers above it
// compose object bodies with the number and string helpers below.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

class PdfOutput {
public:
    // write answers false when the bytes could not be stored; from then on
    // nothing more is written and Failed() answers true.
    using WriteFunction = std::function<bool(const unsigned char* data, unsigned length)>;
    // Writes the file header. deflateAside: StreamAside deflates on a
    // worker thread (otherwise it is Stream).
    explicit PdfOutput(WriteFunction write, bool deflateAside = true);
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;
    // Stops the worker; what still waits is dropped, never written.
    ~PdfOutput();

    // A new object number; the object itself may be written later (objects
    // refer to each other in any order).
    int Reserve();
    // Writes object id with body (a dictionary, array or number).
    void Object(int id, std::string_view body);
    // Writes object id as a stream: entries are the dictionary's entries
    // other than /Length and /Filter; the data is deflated when compress.
    void Stream(int id, std::string_view entries, std::string_view data, bool compress = true);
    // Stream with the data deflated, on the worker thread while the caller
    // goes on. The file stays as Stream writes it: objects written after it
    // wait until it is written, any other write first waits for it, and only
    // one stream is deflated at a time (the next waits for the one before).
    // A failure to deflate is raised by the call that waits for it.
    void StreamAside(int id, std::string entries, std::string data);
    // Writes what waits for a stream deflated aside.
    void Drain();
    // Drops what waits and stops the worker: the job is given up, nothing
    // more reaches the sink.
    void Abandon() noexcept;
    // Writes the cross-reference table and the trailer and flushes. Objects
    // reserved but never written are listed as free.
    void Finish(int root, int info);
    bool Failed() const { return failed_; }
    // Bytes handed to the sink so far plus those waiting in the buffer.
    uint64_t Size() const { return written_ + buffer_.size(); }

private:
    class Deflater;
    // An object waiting behind the stream being deflated aside.
    struct Waiting {
        int Id;
        std::string Body;
    };
    void Put(std::string_view bytes);
    void Flush();
    void Begin(int id);
    void WriteStream(int id, std::string_view entries, std::string_view bytes, bool compressed);

    WriteFunction write_;
    std::string buffer_;
    uint64_t written_ = 0;
    bool failed_ = false;
    // offsets_[n]: where object n starts; 0 when not written (yet).
    std::vector<uint64_t> offsets_{0};
    std::string deflated_;
    bool deflateAside_;
    std::unique_ptr<Deflater> deflater_; // started with the first stream deflated aside
    bool asideWaiting_ = false;          // the deflater holds a stream not written yet
    int asideId_ = 0;
    std::string asideEntries_;
    std::vector<Waiting> waiting_; // objects written after it, in order
};

// Appends v in the shortest fixed form with at most four decimals ("12",
// "-0.5", "3.1416"); a value beyond what a PDF reader holds is clamped to
// +-32767 * 65536 and a NaN writes 0.
void AppendPdfNumber(std::string& out, double v);
void AppendPdfInt(std::string& out, int64_t v);
// std::llround(x) for |x| < 2^52 without the library call (the difference
// of x and its truncation is exact, so halves go away from zero as there).
inline int64_t PdfRoundHalfAway(double x) {
    int64_t i = static_cast<int64_t>(x);
    const double rest = x - static_cast<double>(i);
    if (rest >= 0.5)
        ++i;
    else if (rest <= -0.5)
        --i;
    return i;
}
// "n 0 R"
void AppendPdfRef(std::string& out, int id);
// A text string for the document information: UTF-16BE with its byte order
// mark, in hex (any character, none to escape). utf8 may be invalid: bad
// bytes become U+FFFD.
std::string PdfTextString(std::string_view utf8);
// A name's characters outside the regular printable ones escaped (#xx).
std::string PdfName(std::string_view name);

} // namespace orvane
