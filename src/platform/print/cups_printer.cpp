// CUPS destinations and job submission.
#include "platform/print/cups_printer.h"

#include <cups/cups.h>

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

int32_t Pixels(int hundredthsMm, int dpi) {
    if (hundredthsMm <= 0) return 0;
    return static_cast<int32_t>(std::llround(static_cast<double>(hundredthsMm) * dpi / 2540.0));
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
        : dest_(std::move(dest)), title_(std::move(title)), settings_(settings), spool_(std::tmpfile()) {
        if (!spool_) throw EPrinter("Cannot create the spool file for the print job");
        writer_ = std::make_unique<PdfSheetWriter>(
            [this](const unsigned char* d, unsigned n) { return std::fwrite(d, 1, n, spool_) == n; },
            PageGeometry(settings_));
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
        if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info.get(), jobId, title_.c_str(), CUPS_FORMAT_PDF, 0,
                                  nullptr, 1) != HTTP_STATUS_CONTINUE) {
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
        int dpiX = 600, dpiY = 600;
        TPrinterSettings s = PaperSettings("A4", dpiX);
        if (!info.get()) return s;   // an unreachable queue still prints (to its spool) once it comes back
        if (ipp_attribute_t* res = cupsFindDestDefault(CUPS_HTTP_DEFAULT, d, info.get(), "printer-resolution")) {
            ipp_res_t units = IPP_RES_PER_INCH;
            int y = 0;
            const int x = ippGetResolution(res, 0, &y, &units);
            if (units == IPP_RES_PER_CM) {
                dpiX = static_cast<int>(std::lround(x * 2.54));
                dpiY = static_cast<int>(std::lround(y * 2.54));
            } else {
                dpiX = x;
                dpiY = y;
            }
            if (dpiX < MinPrinterResolution || dpiX > MaxPrinterResolution) dpiX = 600;
            if (dpiY < MinPrinterResolution || dpiY > MaxPrinterResolution) dpiY = dpiX;
        }
        s.ResolutionX = dpiX;
        s.ResolutionY = dpiY;
        cups_size_t size{};
        if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, d, info.get(), 0, &size) && size.width > 0 &&
            size.length > 0) {
            s.PaperName = size.media;
            s.PaperWidth = Pixels(size.width, dpiX);
            s.PaperHeight = Pixels(size.length, dpiY);
            s.MarginLeft = Pixels(size.left, dpiX);
            s.MarginRight = Pixels(size.right, dpiX);
            s.MarginTop = Pixels(size.top, dpiY);
            s.MarginBottom = Pixels(size.bottom, dpiY);
        } else {
            s = PaperSettings("A4", dpiX);
            s.ResolutionY = dpiY;
        }
        s.Color = cupsCheckDestSupported(CUPS_HTTP_DEFAULT, d, info.get(), "print-color-mode", "color") != 0;
        return BoundedSettings(s);
    }

    std::unique_ptr<TPrintJobSink> OpenJob(const std::string& title, const TPrinterSettings& settings) override {
        return std::make_unique<CupsJob>(dest_, title, BoundedSettings(settings));
    }

private:
    std::shared_ptr<CupsDest> dest_;
    std::string name_, port_;
    bool default_ = false;
};

} // namespace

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
