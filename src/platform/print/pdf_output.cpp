// The file layer of our PDF output.
#include "platform/print/pdf_output.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/base/code_page.h"
#include "platform/base/exceptions.h"

namespace orvane {

namespace {

// Bytes gathered before they go to the sink.
constexpr size_t FlushSize = 64 * 1024;
// A deflate buffer that grew past this for one huge stream is let go.
constexpr size_t MaxKeptStreamBuffer = 4 * FlushSize;
// zlib's level for page content, pictures and fonts: the fastest levels
// give files a fifth larger for a third of the time.
constexpr int DeflateLevel = 3;

// Deflates data into out; false when zlib refuses.
bool Deflate(std::string_view data, std::string& out) {
    // compressBound gives the worst case, so compress2 cannot run out of room. size goes in as the
    // capacity and comes back as the deflated length, which is why out is resized again
    // afterwards.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    out.resize(size);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), DeflateLevel) != Z_OK)
        return false;
    out.resize(size);
    return true;
}

} // namespace

// One worker thread deflating one stream at a time.
class PdfOutput::Deflater {
public:
    Deflater() : thread_([this] { Run(); }) {}
    // A deflate already running is not cut short: Run looks at stop_ only when it is back in its
    // wait, so the join can last as long as the current stream. A stream not yet picked up is
    // dropped, since Run tests stop_ first.
    ~Deflater() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Only after the stream before was taken with Result.
    void Start(std::string data) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            input_ = std::move(data);
            busy_ = true;
            failed_ = false;
            error_ = nullptr;
        }
        wake_.notify_all();
    }
    // Waits for the stream given to Start; its deflated bytes stay valid
    // until the next Start.
    const std::string& Result() {
        std::unique_lock<std::mutex> lock(mutex_);
        // busy_ falls under the same lock that stores output_, failed_ and error_, so a waiter
        // that sees it false sees the whole outcome. With no stream in work this returns at once.
        done_.wait(lock, [this] { return !busy_; });
        if (error_) std::rethrow_exception(error_);
        if (failed_) throw EOutOfResources("Cannot compress a PDF stream");
        return output_;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || busy_; });
            if (stop_) return;
            // Input and output leave the members here so that the deflating runs without the lock;
            // the other thread can then take the mutex to wait or to set stop_. Moving output_ out
            // and back also keeps its capacity for the next stream.
            const std::string data = std::move(input_);
            std::string out = std::move(output_);
            if (out.capacity() > MaxKeptStreamBuffer) std::string().swap(out);
            lock.unlock();
            bool ok = false;
            std::exception_ptr error;
            try {
                ok = Deflate(data, out);
            } catch (...) {
                // An exception leaving the thread function would end the process. A failed
                // allocation, say, is kept here and thrown again by Result on the caller's thread.
                error = std::current_exception();
            }
            lock.lock();
            output_ = std::move(out);
            failed_ = !ok;
            error_ = error;
            busy_ = false;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    bool stop_ = false;
    bool busy_ = false;
    bool failed_ = false;
    std::exception_ptr error_;
    std::string input_, output_;
    std::thread thread_; // last: it starts once the rest is made
};

PdfOutput::PdfOutput(WriteFunction write, bool deflateAside)
    : write_(std::move(write)), deflateAside_(deflateAside) {
    // The comment's bytes above 127 tell transfer programs the file is binary.
    Put("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
}

PdfOutput::~PdfOutput() { Abandon(); }

// Resetting the deflater joins its thread. Bytes still in buffer_ are not flushed, neither here
// nor by the destructor, so without Finish the tail of the file is missing.
void PdfOutput::Abandon() noexcept {
    deflater_.reset();
    asideWaiting_ = false;
    waiting_.clear();
}

void PdfOutput::StreamAside(int id, std::string entries, std::string data) {
    // The deflater holds one stream and its result buffer is reused, so the stream before must be
    // written out before Start is called again.
    Drain();
    if (deflateAside_ && !data.empty() && !deflater_) {
        try {
            deflater_ = std::make_unique<Deflater>();
        } catch (const std::system_error&) {
            deflateAside_ = false; // no threads here: deflated in place
        }
    }
    if (!deflater_ || data.empty()) {
        Stream(id, entries, data);
        return;
    }
    // Begin makes the same test, but only when the stream is drained; here a wrong id is reported
    // to the call that passed it.
    if (id <= 0 || static_cast<size_t>(id) >= offsets_.size())
        throw EInvalidOperation("PDF object not reserved");
    deflater_->Start(std::move(data));
    asideWaiting_ = true;
    asideId_ = id;
    asideEntries_ = std::move(entries);
}

void PdfOutput::Drain() {
    if (!asideWaiting_) return;
    // Cleared before the writes below: Object would otherwise put each waiting body back in the
    // queue instead of writing it. It also keeps a later Drain from waiting again for a stream
    // whose Result threw.
    asideWaiting_ = false;
    std::vector<Waiting> waiting = std::move(waiting_);
    waiting_.clear();
    const std::string& deflated = deflater_->Result();
    WriteStream(asideId_, asideEntries_, deflated, true);
    for (const Waiting& w : waiting) Object(w.Id, w.Body);
}

int PdfOutput::Reserve() {
    // offsets_ is born with an entry for object 0, so the first number handed out is 1 and a
    // number is also its index in the table.
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size() - 1);
}

void PdfOutput::Begin(int id) {
    if (id <= 0 || static_cast<size_t>(id) >= offsets_.size())
        throw EInvalidOperation("PDF object not reserved");
    // Taken before the object's first byte is put, and counted with what is still buffered, so it
    // is the final file position. The file header comes first, so no object starts at 0 and 0 can
    // mean "not written".
    offsets_[static_cast<size_t>(id)] = Size();
    std::string head;
    AppendPdfInt(head, id);
    head += " 0 obj\n";
    Put(head);
}

void PdfOutput::Object(int id, std::string_view body) {
    // The object's position depends on the deflated length of the stream ahead of it, so Begin has
    // to wait. The body is copied because the view may not outlive the call.
    if (asideWaiting_) {
        if (id <= 0 || static_cast<size_t>(id) >= offsets_.size())
            throw EInvalidOperation("PDF object not reserved");
        waiting_.push_back(Waiting{id, std::string(body)});
        return;
    }
    Begin(id);
    Put(body);
    Put("\nendobj\n");
}

void PdfOutput::Stream(int id, std::string_view entries, std::string_view data, bool compress) {
    Drain();
    // Empty data is written as it is, with /Length 0 and no filter, even when compress is set.
    if (compress && !data.empty()) {
        if (!Deflate(data, deflated_)) throw EOutOfResources("Cannot compress a PDF stream");
        WriteStream(id, entries, deflated_, true);
    } else {
        WriteStream(id, entries, data, false);
    }
    if (deflated_.capacity() > MaxKeptStreamBuffer) std::string().swap(deflated_);
}

// Writes at once without looking at asideWaiting_, so callers must have drained first. /Length
// counts the bytes as stored, after compression, and leaves out the newline put before endstream.
// entries needs no separator at its end, as the slash of /Length starts a new name.
void PdfOutput::WriteStream(int id, std::string_view entries, std::string_view bytes, bool compressed) {
    Begin(id);
    std::string dict = "<<";
    dict += entries;
    dict += "/Length ";
    AppendPdfInt(dict, static_cast<int64_t>(bytes.size()));
    if (compressed) dict += "/Filter/FlateDecode";
    dict += ">>\nstream\n";
    Put(dict);
    Put(bytes);
    Put("\nendstream\nendobj\n");
}

void PdfOutput::Finish(int root, int info) {
    // Has to come before the table is built: the objects still waiting get their offsets, and the
    // table its own position, only once they are written.
    Drain();
    deflater_.reset(); // nothing more to deflate aside
    const uint64_t xref = Size();
    // The count includes object 0: with objects 1 to 3 reserved the section reads "0 4". /Size
    // below is the same number.
    std::string table = "xref\n0 ";
    AppendPdfInt(table, static_cast<int64_t>(offsets_.size()));
    table += "\n0000000000 65535 f \n";
    for (size_t i = 1; i < offsets_.size(); ++i) {
        if (offsets_[i] == 0) {
            table += "0000000000 65535 f \n";
        } else {
            // Ten digits, zero padded: the table's entries are 20 bytes each.
            char entry[21] = "0000000000 00000 n \n";
            uint64_t at = offsets_[i];
            // Fills the digits from the right and stops when none are left: 1234 sets entry[9] to
            // '4' down to entry[6] to '1', giving "0000001234 00000 n ".
            for (int d = 9; d >= 0 && at; --d, at /= 10) entry[d] = static_cast<char>('0' + at % 10);
            table.append(entry, 20);
        }
        // Handed over in pieces, so a job with very many objects does not gather its whole table
        // in one string.
        if (table.size() >= FlushSize) {
            Put(table);
            table.clear();
        }
    }
    table += "trailer\n<</Size ";
    AppendPdfInt(table, static_cast<int64_t>(offsets_.size()));
    table += "/Root ";
    AppendPdfRef(table, root);
    if (info > 0) {
        table += "/Info ";
        AppendPdfRef(table, info);
    }
    table += ">>\nstartxref\n";
    AppendPdfInt(table, static_cast<int64_t>(xref));
    table += "\n%%EOF\n";
    Put(table);
    // Sends the last part, which is usually below FlushSize. A sink that refuses it raises nothing
    // here; the caller learns of it from Failed().
    Flush();
}

void PdfOutput::Put(std::string_view bytes) {
    if (failed_) return;
    buffer_.append(bytes);
    if (buffer_.size() >= FlushSize) Flush();
}

void PdfOutput::Flush() {
    if (failed_ || buffer_.empty()) return;
    size_t at = 0;
    while (at < buffer_.size()) {
        // The sink takes its length as unsigned, so a very large buffer goes out in pieces of at
        // most 2^30 bytes.
        const unsigned n = static_cast<unsigned>(std::min<size_t>(buffer_.size() - at, 1u << 30));
        if (!write_(reinterpret_cast<const unsigned char*>(buffer_.data() + at), n)) {
            failed_ = true;
            buffer_.clear();
            return;
        }
        at += n;
    }
    // Moves the count over in one step with the clearing below, so Size() is the same before and
    // after a flush and offsets taken from it stay right.
    written_ += buffer_.size();
    buffer_.clear();
}

void AppendPdfInt(std::string& out, int64_t v) {
    // Written backwards into a buffer and appended once: numbers are most of
    // a page's content.
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = end;
    // Negated as unsigned, so the smallest int64_t, which has no positive counterpart, does not
    // overflow. Its 19 digits and sign fit easily in the buffer.
    uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    // The body runs at least once, so zero writes "0" and not nothing.
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0) *--p = '-';
    out.append(p, static_cast<size_t>(end - p));
}

namespace {

// "00" to "99": numbers are written two digits at a time.
constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

} // namespace

void AppendPdfNumber(std::string& out, double v) {
    constexpr double Limit = 32767.0 * 65536.0;
    // Only a NaN differs from itself. This must come before the clamp, which would let a NaN
    // through to the integer conversion.
    if (!(v == v)) v = 0;
    v = std::clamp(v, -Limit, Limit);
    // Works in ten-thousandths: 3.14159 becomes 31416, split into whole 3 and fraction 1416. The
    // clamp keeps the product near 2.1e13 at most, well inside the range PdfRoundHalfAway needs.
    const int64_t scaled = PdfRoundHalfAway(v * 10000.0);
    const uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    // At most 2147418112 (ten digits) before the point.
    uint32_t whole = static_cast<uint32_t>(magnitude / 10000);
    const uint32_t fraction = static_cast<uint32_t>(magnitude % 10000);
    char digits[32];
    char* const end = digits + sizeof digits;
    char* p = end;
    // 0.05 scales to 500, whose pairs "05" and "00" make "0500"; two zeros are dropped and ".05"
    // remains. A fraction of zero writes no point, and would leave the stripping loop without a
    // digit to stop at.
    if (fraction != 0) {
        // Four places, then the trailing zeros are not written.
        char places[4];
        std::memcpy(places, DigitPairs + 2 * (fraction / 100), 2);
        std::memcpy(places + 2, DigitPairs + 2 * (fraction % 100), 2);
        int n = 4;
        while (places[n - 1] == '0') --n;
        p -= n;
        std::memcpy(p, places, static_cast<size_t>(n));
        *--p = '.';
    }
    // 12345 writes "45", then "23", and leaves 1 for the single digit below.
    while (whole >= 100) {
        p -= 2;
        std::memcpy(p, DigitPairs + 2 * (whole % 100), 2);
        whole /= 100;
    }
    if (whole >= 10) {
        p -= 2;
        std::memcpy(p, DigitPairs + 2 * whole, 2);
    } else {
        *--p = static_cast<char>('0' + whole);
    }
    if (scaled < 0) *--p = '-'; // never "-0": a zero has no sign here
    out.append(p, static_cast<size_t>(end - p));
}

void AppendPdfRef(std::string& out, int id) {
    AppendPdfInt(out, id);
    out += " 0 R";
}

std::string PdfTextString(std::string_view utf8) {
    static const char Hex[] = "0123456789ABCDEF";
    const std::u16string text = Utf8ToWide(utf8);
    std::string out = "<FEFF";
    out.reserve(out.size() + text.size() * 4 + 1);
    // High digits first gives the big-endian order the mark announces: "A" becomes <FEFF0041>. A
    // character above U+FFFF is two units here and is written as its surrogate pair.
    for (char16_t u : text)
        for (int shift = 12; shift >= 0; shift -= 4) out += Hex[(u >> shift) & 0xF];
    out += '>';
    return out;
}

std::string PdfName(std::string_view name) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string out = "/";
    // Works on bytes: a space becomes #20 and a two-byte UTF-8 letter two escapes. '#' is escaped
    // too, or a reader would take it for the start of one. The unsigned type keeps c >> 4 within
    // the digit table.
    for (unsigned char c : name) {
        const bool regular = c > 0x20 && c < 0x7F && c != '#' && c != '/' && c != '(' && c != ')' &&
                             c != '<' && c != '>' && c != '[' && c != ']' && c != '{' && c != '}' && c != '%';
        if (regular) {
            out += static_cast<char>(c);
        } else {
            out += '#';
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        }
    }
    return out;
}

} // namespace orvane
