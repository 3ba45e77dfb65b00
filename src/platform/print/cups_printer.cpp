// CUPS destinations and job submission.
#include "platform/print/cups_printer.h"

#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/base/exceptions.h"
#include "platform/print/pdf_sheet_writer.h"

namespace orvane {

namespace {

constexpr size_t ChunkBytes = 64 * 1024;

std::string LastCupsError() {
    const char* e = cupsLastErrorString();
    return e && *e ? std::string(e) : std::string("no reason given");
}

// Device pixels for a length in 0.01 mm, held to the paper limit before it
// meets a 32-bit integer.
int32_t Pixels(int hundredthsMm, int dpi) {
    if (hundredthsMm <= 0) return 0;
    const double px = std::round(static_cast<double>(hundredthsMm) * dpi / 2540.0);
    return static_cast<int32_t>(std::min<double>(px, MaxPaperPixels));
}

// The length of the UTF-8 sequence that starts at s[i], or 0 when the bytes
// there are not a well-formed one (overlong forms, surrogates and values
// beyond U+10FFFF included).
size_t Utf8Length(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

// One destination copied out of the list CUPS answered, kept for the
// printer object's life.
class CupsDest {
public:
    explicit CupsDest(cups_dest_t* source) { cupsCopyDest(source, 0, &dests_); }
    ~CupsDest() { cupsFreeDests(1, dests_); }
    CupsDest(const CupsDest&) = delete;
    CupsDest& operator=(const CupsDest&) = delete;
    cups_dest_t* get() const { return dests_; }

private:
    cups_dest_t* dests_ = nullptr;
};

class DestInfo {
public:
    explicit DestInfo(cups_dest_t* dest) : info_(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {}
    ~DestInfo() {
        if (info_) cupsFreeDestInfo(info_);
    }
    DestInfo(const DestInfo&) = delete;
    DestInfo& operator=(const DestInfo&) = delete;
    cups_dinfo_t* get() const { return info_; }

private:
    cups_dinfo_t* info_;
};

class CupsOptions {
public:
    ~CupsOptions() { cupsFreeOptions(count_, options_); }
    void Add(const std::string& name, const std::string& value) {
        count_ = cupsAddOption(name.c_str(), value.c_str(), count_, &options_);
    }
    int count() const { return count_; }
    cups_option_t* get() const { return options_; }

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

class CupsJob : public TPrintJobSink {
public:
    CupsJob(std::shared_ptr<CupsDest> dest, std::string title, const TPrinterSettings& settings)
        : dest_(std::move(dest)), title_(CupsJobName(title)), settings_(settings), spool_(std::tmpfile()) {
        if (!spool_) throw EPrinter("Cannot create the spool file for the print job");
        try {
            writer_ = std::make_unique<PdfSheetWriter>(
                [this](const unsigned char* d, unsigned n) { return std::fwrite(d, 1, n, spool_) == n; },
                PageGeometry(settings_));
        } catch (...) {
            // The destructor does not run for a job that was never made.
            std::fclose(spool_);
            throw;
        }
    }
    ~CupsJob() override { Abort(); }

    void AddSheet(cairo_pattern_t* sheet, std::vector<RecordedCall>) override { writer_->AddSheet(sheet); }

    bool Finish(const std::function<bool()>& keepGoing) override {
        if (writer_->Pages() == 0) {
            Abort();
            return true;
        }
        writer_->Finish();
        if (std::fflush(spool_) != 0) throw EPrinter("Cannot write the spool file for the print job");
        std::rewind(spool_);
        if (!keepGoing()) return false;

        cups_dest_t* dest = dest_->get();
        DestInfo info(dest);
        if (!info.get()) throw EPrinter("The printer cannot be reached: " + LastCupsError());
        CupsOptions options;
        options.Add("copies", std::to_string(settings_.Copies));
        options.Add("print-color-mode", settings_.Color ? "color" : "monochrome");
        if (!settings_.PaperName.empty()) options.Add("media", settings_.PaperName);
        for (const auto& [name, value] : settings_.Options) options.Add(name, value);

        int jobId = 0;
        if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info.get(), &jobId, title_.c_str(), options.count(),
                              options.get()) > IPP_STATUS_OK_CONFLICTING)
            throw EPrinter("The printer refused the job: " + LastCupsError());
        if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info.get(), jobId, title_.c_str(), CUPS_FORMAT_PDF,
                                  0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
            const std::string why = LastCupsError();
            cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, jobId);
            throw EPrinter("The printer refused the document: " + why);
        }
        std::vector<char> buffer(ChunkBytes);
        bool cancelled = false;
        for (;;) {
            const size_t n = std::fread(buffer.data(), 1, buffer.size(), spool_);
            if (n == 0) break;
            if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer.data(), n) != HTTP_STATUS_CONTINUE) {
                const std::string why = LastCupsError();
                cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info.get());
                cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, jobId);
                throw EPrinter("Sending the job to the printer failed: " + why);
            }
            // The spooler is busy with us: let the windows go on meanwhile.
            if (!keepGoing()) {
                cancelled = true;
                break;
            }
        }
        const ipp_status_t st = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info.get());
        if (cancelled) {
            cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, jobId);
            Close();
            return false;
        }
        if (st > IPP_STATUS_OK_CONFLICTING) {
            const std::string why = LastCupsError();
            cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, jobId);
            throw EPrinter("The printer did not take the job: " + why);
        }
        Close();
        return true;
    }

    void Abort() noexcept override { Close(); }

private:
    void Close() noexcept {
        writer_.reset();
        if (spool_) std::fclose(spool_);
        spool_ = nullptr;
    }

    std::shared_ptr<CupsDest> dest_;
    std::string title_;
    TPrinterSettings settings_;
    std::FILE* spool_ = nullptr;
    std::unique_ptr<PdfSheetWriter> writer_;
};

class CupsPrinter : public TPrintDestination {
public:
    explicit CupsPrinter(cups_dest_t* source) : dest_(std::make_shared<CupsDest>(source)) {
        cups_dest_t* d = dest_->get();
        name_ = d->name ? d->name : "";
        if (d->instance) name_ += "/" + std::string(d->instance);
        default_ = d->is_default != 0;
        const char* uri = cupsGetOption("device-uri", d->num_options, d->options);
        port_ = uri ? uri : name_;
    }
    std::string Name() const override { return name_; }
    std::string Driver() const override { return "CUPS"; }
    std::string Port() const override { return port_; }
    bool IsDefault() const override { return default_; }

    TPrinterSettings DefaultSettings() override {
        cups_dest_t* d = dest_->get();
        DestInfo info(d);
        // An unreachable queue still prints (to its spool) once it comes back.
        if (!info.get()) return PaperSettings("A4", 600);
        int dpiX = 600, dpiY = 600;
        if (ipp_attribute_t* res =
                cupsFindDestDefault(CUPS_HTTP_DEFAULT, d, info.get(), "printer-resolution")) {
            ipp_res_t units = IPP_RES_PER_INCH;
            int y = 0;
            const int x = ippGetResolution(res, 0, &y, &units);
            const int32_t gotX = CupsResolutionDpi(x, units == IPP_RES_PER_CM);
            const int32_t gotY = CupsResolutionDpi(y, units == IPP_RES_PER_CM);
            if (gotX > 0) dpiX = gotX;
            dpiY = gotY > 0 ? gotY : dpiX;
        }
        cups_size_t size{};
        const bool haveSize = cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, d, info.get(), 0, &size) != 0;
        const bool color =
            cupsCheckDestSupported(CUPS_HTTP_DEFAULT, d, info.get(), "print-color-mode", "color") != 0;
        if (!haveSize) return CupsPaperSettings("", 0, 0, 0, 0, 0, 0, dpiX, dpiY, color);
        return CupsPaperSettings(size.media, size.width, size.length, size.left, size.top, size.right,
                                 size.bottom, dpiX, dpiY, color);
    }

    std::unique_ptr<TPrintJobSink> OpenJob(const std::string& title,
                                           const TPrinterSettings& settings) override {
        return std::make_unique<CupsJob>(dest_, title, BoundedSettings(settings));
    }

private:
    std::shared_ptr<CupsDest> dest_;
    std::string name_, port_;
    bool default_ = false;
};

} // namespace

TPrinterSettings CupsPaperSettings(const std::string& media, int width, int length, int left, int top,
                                   int right, int bottom, int dpiX, int dpiY, bool color) {
    dpiX = std::clamp(dpiX, MinPrinterResolution, MaxPrinterResolution);
    dpiY = std::clamp(dpiY, MinPrinterResolution, MaxPrinterResolution);
    TPrinterSettings s;
    if (media.empty() || width <= 0 || length <= 0) {
        // Both sides at their own resolution, for printers of unequal dots.
        s = PaperSettings("A4", dpiX);
        s.PaperHeight = PaperSettings("A4", dpiY).PaperHeight;
    } else {
        s.PaperName = media;
        s.PaperWidth = Pixels(width, dpiX);
        s.PaperHeight = Pixels(length, dpiY);
        s.MarginLeft = Pixels(left, dpiX);
        s.MarginRight = Pixels(right, dpiX);
        s.MarginTop = Pixels(top, dpiY);
        s.MarginBottom = Pixels(bottom, dpiY);
    }
    s.ResolutionX = dpiX;
    s.ResolutionY = dpiY;
    s.Color = color;
    return BoundedSettings(s);
}

int32_t CupsResolutionDpi(int value, bool perCm) {
    const double dpi = std::round(perCm ? value * 2.54 : static_cast<double>(value));
    return dpi >= MinPrinterResolution && dpi <= MaxPrinterResolution ? static_cast<int32_t>(dpi) : 0;
}

std::string CupsJobName(const std::string& title) {
    constexpr size_t MaxBytes = 255;
    std::string out;
    for (size_t i = 0; i < title.size();) {
        const size_t n = Utf8Length(title, i);
        const size_t take = n == 0 ? 1 : n;
        if (out.size() + take > MaxBytes) break;
        const unsigned char c = static_cast<unsigned char>(title[i]);
        if (n == 0)
            out += '?';
        else if (c < 0x20 || c == 0x7F)
            out += ' ';
        else
            out.append(title, i, n);
        i += take;
    }
    return out;
}

std::vector<std::shared_ptr<TPrintDestination>> CupsPrintDestinations() {
    std::vector<std::shared_ptr<TPrintDestination>> list;
    const char* off = std::getenv("ORVANE_NO_CUPS");
    if (off && *off) return list;
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // No scheduler, no printers: the list is simply empty.
    for (int i = 0; i < n && dests; ++i) list.push_back(std::make_shared<CupsPrinter>(&dests[i]));
    if (dests) cupsFreeDests(n, dests);
    return list;
}

} // namespace orvane
