// The private CUPS scheduler of the printing tests and the listener behind
// its raw queue.
#include "cups_test_server.h"

#include <cups/cups.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

// Starts a real cupsd on a loopback port with everything it writes kept in one temporary folder,
// and stands in for the printer with a thread that records what the raw queue's socket device
// sends. Start brings the listener up first, since the queue configuration names its port, then
// writes the files, forks the server and polls its error log until it reports listening. Tests
// then query jobs over IPP, or look into the spool and log folders. Stop undoes this in reverse:
// server, listener, folder. The process id and the folder path record what there is to clean up,
// so Stop may be called repeatedly.
extern char** environ;

namespace orvane::print_test {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The cast is needed because a duration in fractional seconds does not convert implicitly to the
// clock's integer ticks. The steady clock keeps deadlines right when the system time is changed.
Clock::time_point After(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// A socket bound to 127.0.0.1 at a port the system picks (-1 on failure).
int BindLoopback(int* port) {
    // Close-on-exec keeps the listening socket out of cupsd and whatever else the test program
    // executes; an inherited copy would hold the port open after Stop closed ours.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    // Port 0 asks the kernel to choose; getsockname then overwrites the address with the real
    // port, which is in network byte order until ntohs turns it round.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}

// A missing or unreadable file gives an empty string, just like an empty file. WaitUntilListening
// relies on this, as it reads the error log before cupsd has created it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

std::string FirstExisting(const std::vector<std::string>& paths) {
    for (const auto& p : paths)
        if (access(p.c_str(), F_OK) == 0) return p;
    return "";
}

// The usual system folders come first because an ordinary user's PATH often lacks the sbin ones.
// Empty PATH entries, which a shell would take as the current folder, are skipped.
std::string FindCupsd() {
    std::string found = FirstExisting({"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"});
    if (!found.empty()) return found;
    const char* path = getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/cupsd").c_str(), X_OK) == 0) return dir + "/cupsd";
    return "";
}

// A connection to the test server itself whose waits give up after ten
// seconds, so a test never hangs on it.
http_t* Connect(int port) {
    // The call blocks, giving up on connecting after 5000 ms. The ten seconds set below apply to
    // later reads and writes, and the callback's 0 tells CUPS to fail the request instead of
    // waiting another round.
    http_t* http = httpConnect2("127.0.0.1", port, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (http)
        httpSetTimeout(
            http, 10.0, [](http_t*, void*) { return 0; }, nullptr);
    return http;
}

} // namespace

// ---- JobCapture -----------------------------------------------------------

bool JobCapture::Start(std::string* why) {
    // The port is known as soon as the socket is bound, so Port() is valid when this returns. If
    // listen fails the descriptor stays in fd_, and Stop closes it.
    fd_ = BindLoopback(&port_);
    if (fd_ < 0 || listen(fd_, 8) != 0) {
        *why = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
        return false;
    }
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

// The thread is joined before the descriptor is closed, because Run still polls fd_ until it sees
// the flag; closed earlier, the number could be reused for an unrelated file. The 100 ms poll
// timeouts in Run bound the wait for an idle thread. A second call finds nothing to join or close.
void JobCapture::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

size_t JobCapture::Connections() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
}

std::vector<std::string> JobCapture::Jobs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_;
}

// Counts from the first job captured, as jobs_ is not cleared: to wait for one more job after two,
// pass 3. It returns at once if enough are there already, and false if the time runs out first.
bool JobCapture::WaitForJobs(size_t n, double seconds) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return jobs_.size() >= n; });
}

void JobCapture::Run() {
    // One connection at a time, as the queue sends one job at a time.
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        {
            // Counted on accept, before any data arrives, so Connections() can be one ahead of
            // Jobs().size() while a job is being sent.
            std::lock_guard<std::mutex> lock(mutex_);
            ++connections_;
        }
        std::string data;
        char buf[65536];
        // The sender closing its end marks the end of the job. A read error or Stop also ends the
        // loop, and what had arrived by then is still stored; a connection that sent nothing adds
        // an empty string, so entries match finished connections one to one.
        while (!stop_) {
            pollfd q{c, POLLIN, 0};
            if (poll(&q, 1, 100) <= 0) continue;
            const ssize_t n = read(c, buf, sizeof buf);
            if (n <= 0) break;
            data.append(buf, static_cast<size_t>(n));
        }
        close(c);
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(data));
        changed_.notify_all();
    }
}

// ---- CupsTestServer -------------------------------------------------------

bool CupsTestServer::Start(std::string* why) {
    // The checks for installed parts come before anything is created, so these early returns have
    // nothing to clean up. From mkdtemp on, failures go through Stop.
    cupsd_ = FindCupsd();
    if (cupsd_.empty()) {
        *why = "cupsd is not installed (Debian's cups-daemon)";
        return false;
    }
    if (access("/usr/lib/cups/backend/socket", X_OK) != 0) {
        *why = "the socket backend is not installed (Debian's cups)";
        return false;
    }
    if (access("/usr/lib/cups/filter/pdftopdf", X_OK) != 0) {
        *why = "the pdftopdf filter is not installed (Debian's cups-filters)";
        return false;
    }
    ppd_ = FirstExisting({"/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd",
                          "/usr/share/cups/model/Generic-PDF_Printer-PDF.ppd"});
    if (ppd_.empty()) {
        *why = "the generic PDF PPD is not installed (Debian's cups-filters)";
        return false;
    }
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    std::string tmpl = (temp / "orvane-cups-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy of
    // the name.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        *why = std::string("cannot make a temporary folder: ") + std::strerror(errno);
        return false;
    }
    folder_ = buf.data();
    // Run as root, cupsd hands filters and backends to its unprivileged
    // user, who must reach the spool inside.
    chmod(folder_.c_str(), 0755);
    // Errors are not checked here; a missing conf folder shows up when WriteConfig fails to write
    // into it.
    for (const char* sub : {"conf/ppd", "spool/tmp", "cache", "state", "log", "out"})
        fs::create_directories(folder_ + "/" + sub, ec);
    // Must run before WriteConfig, which puts the listener's port into the device addresses of two
    // queues.
    if (!capture_.Start(why)) {
        Stop();
        return false;
    }
    // The free port is picked before cupsd binds it, so another program may
    // take it meanwhile: then cupsd stops at once and the next port is tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = BindLoopback(&port_);
        if (fd < 0) {
            *why = std::string("no free port on 127.0.0.1: ") + std::strerror(errno);
            break;
        }
        // The probe socket has to be released before cupsd can bind the same port. Both the
        // configuration and the process are made anew on each attempt, as the port number is part
        // of the configuration.
        close(fd);
        if (!WriteConfig(why) || !Spawn(why)) break;
        const int r = WaitUntilListening(why);
        if (r > 0) return true;
        if (r < 0) break;
    }
    Stop();
    return false;
}

// Depends on folder_, port_, ppd_ and a started capture_. It is run again for each port tried and
// overwrites the earlier files.
bool CupsTestServer::WriteConfig(std::string* why) {
    const std::string f = folder_;
    const std::string cupsd =
        "Listen 127.0.0.1:" + std::to_string(port_) +
        "\n"
        // Named by its address, so it never looks its host name up.
        "ServerName 127.0.0.1\n"
        "Browsing No\n"
        "BrowseLocalProtocols none\n"
        "DefaultShared No\n"
        "WebInterface No\n"
        "DefaultAuthType None\n"
        "LogLevel debug\n"
        "FatalErrors config listen\n"
        "ErrorPolicy abort-job\n"
        "PreserveJobHistory Yes\n"
        "PreserveJobFiles No\n"
        "<Location />\n"
        "  Order allow,deny\n"
        "  Allow 127.0.0.1\n"
        "</Location>\n"
        "<Policy default>\n"
        "  JobPrivateAccess all\n"
        "  JobPrivateValues none\n"
        "  SubscriptionPrivateAccess all\n"
        "  SubscriptionPrivateValues none\n"
        // The queues come from printers.conf; nobody changes them through
        // the server (a queue writing files as root would be a way in).
        // Host rules do not bind loopback clients, so these operations ask
        // for a user that does not exist.
        "  <Limit CUPS-Add-Modify-Printer CUPS-Delete-Printer CUPS-Add-Modify-Class CUPS-Delete-Class "
        "CUPS-Set-Default CUPS-Accept-Jobs CUPS-Reject-Jobs Pause-Printer Resume-Printer Enable-Printer "
        "Disable-Printer Set-Printer-Attributes CUPS-Move-Job Purge-Jobs Restart-Printer Shutdown-Printer "
        "Startup-Printer Hold-New-Jobs Release-Held-New-Jobs Deactivate-Printer Activate-Printer "
        "CUPS-Get-Document>\n"
        "    AuthType Basic\n"
        "    Require user orvane-no-such-user\n"
        "    Order deny,allow\n"
        "  </Limit>\n"
        "  <Limit All>\n"
        "    Order deny,allow\n"
        "  </Limit>\n"
        "</Policy>\n";
    // These paths are read elsewhere in this class: RequestRoot is the folder ReceivingData scans,
    // and ErrorLog is the file that WaitUntilListening and LogTail read. FileDevice must be on for
    // the PDF queue, since cupsd otherwise refuses file: device addresses.
    const std::string files =
        "ServerRoot " + f + "/conf\nRequestRoot " + f + "/spool\nTempDir " + f + "/spool/tmp\nCacheDir " + f +
        "/cache\nStateDir " + f + "/state\nServerKeychain " + f + "/conf/ssl\nAccessLog " + f +
        "/log/access_log\nErrorLog " + f + "/log/error_log\nPageLog " + f + "/log/page_log\nPrintcap " + f +
        "/state/printcap\nFileDevice Yes\nCreateSelfSignedCerts No\n";
    const std::string socketUri = "socket://127.0.0.1:" + std::to_string(capture_.Port());
    // The raw queue's own default is colour: a job that names no colour
    // mode prints in colour there, one that asks for monochrome does not.
    const std::string printers = "<DefaultPrinter orvane-raw>\n"
                                 "Info Raw socket queue\n"
                                 "DeviceURI " +
                                 socketUri +
                                 "\n"
                                 "Option print-color-mode color\n"
                                 "State Idle\nAccepting Yes\nShared No\nErrorPolicy abort-job\n"
                                 "</DefaultPrinter>\n"
                                 "<Printer orvane-pdf>\n"
                                 "Info Generic PDF queue\n"
                                 "DeviceURI file://" +
                                 PdfOutput() +
                                 "\n"
                                 "State Idle\nAccepting Yes\nShared No\nErrorPolicy abort-job\n"
                                 "</Printer>\n"
                                 "<Printer orvane-closed>\n"
                                 "Info Queue that takes no jobs\n"
                                 "DeviceURI " +
                                 socketUri +
                                 "\n"
                                 "State Idle\nAccepting No\nShared No\n"
                                 "</Printer>\n";
    // cupsd finds a queue's PPD by name, so the copy is called orvane-pdf.ppd after its queue. The
    // other two queues get no such file, which is what makes them raw. An empty read counts as
    // failure.
    const std::string ppd = ReadFile(ppd_);
    if (!WriteFile(f + "/conf/cupsd.conf", cupsd) || !WriteFile(f + "/conf/cups-files.conf", files) ||
        !WriteFile(f + "/conf/printers.conf", printers) || ppd.empty() ||
        !WriteFile(f + "/conf/ppd/orvane-pdf.ppd", ppd)) {
        *why = "cannot write the server's configuration in " + f;
        return false;
    }
    return true;
}

bool CupsTestServer::Spawn(std::string* why) {
    // Everything the child needs is made before fork: after it, only calls
    // that are safe in a threaded program's child.
    const std::string conf = folder_ + "/conf/cupsd.conf", files = folder_ + "/conf/cups-files.conf";
    const std::string out = folder_ + "/log/cupsd.out";
    // With -f cupsd stays in the foreground instead of forking itself away, so the forked child's
    // id remains the server's id, and signals and waitpid can use it.
    std::vector<std::string> args = {cupsd_, "-f", "-c", conf, "-s", files};
    std::vector<std::string> env;
    // Inherited CUPS_ and DBUS_ settings are dropped, so the developer's own environment, a
    // CUPS_SERVER for instance, cannot steer this server. The bus address added afterwards is then
    // the single DBUS_ entry.
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("DBUS_", 0) == 0 || v.rfind("CUPS_", 0) == 0) continue;
        env.push_back(v);
    }
    // No signals about our queues reach the machine's message bus.
    env.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + NoBusAddress());
    // These hold pointers into the strings of args and env, so neither vector may change from here
    // until execve.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        *why = std::string("cannot start cupsd: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        // The server goes when the test program goes, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between fork and prctl, no signal will come; a changed parent id
        // reveals that case and the child leaves by itself.
        if (getppid() != parent) _exit(1);
        const int null = open("/dev/null", O_RDONLY);
        const int log = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (null >= 0) dup2(null, 0);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        execve(argv[0], argv.data(), envp.data());
        // Reached when execve fails. The parent notices it in WaitUntilListening as a child that
        // has already exited.
        _exit(127);
    }
    pid_ = pid;
    frozen_ = false;
    return true;
}

int CupsTestServer::WaitUntilListening(std::string* why) {
    const std::string listening = "Listening to 127.0.0.1:" + std::to_string(port_);
    // A busy machine may take its time to start a program.
    const auto deadline = After(30);
    while (Clock::now() < deadline) {
        int status = 0;
        // A match means the child has exited and has now been reaped. Its id may be reused from
        // then on, so pid_ is cleared at once to keep Kill from signalling a stranger.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = 0;
            const std::string log = ReadFile(folder_ + "/log/error_log");
            if (log.find("Address already in use") != std::string::npos) return 0;
            std::string reason;
            // The last line at error level is taken as the reason. If the log has none, the
            // server's captured standard output and error serve instead, which covers failures
            // before logging began.
            std::istringstream lines(log);
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("E [", 0) == 0) reason = line;
            if (reason.empty()) reason = ReadFile(folder_ + "/log/cupsd.out");
            while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
            *why = "cupsd did not start (" + (reason.empty() ? std::string("no reason given") : reason) + ")";
            return -1;
        }
        if (ReadFile(folder_ + "/log/error_log").find(listening) != std::string::npos) return 1;
        Nap();
    }
    *why = "cupsd did not start listening within 30 seconds";
    Kill();
    return -1;
}

void CupsTestServer::Kill() {
    if (pid_ <= 0) return;
    // A frozen process does not act on SIGTERM until it is continued, so without this a frozen
    // server would use up the full ten seconds and then be killed.
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    const auto deadline = After(10);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
        if (Clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            // SIGKILL cannot be caught, so this wait may block; it reaps the child and leaves no
            // zombie.
            waitpid(pid_, &status, 0);
            break;
        }
        Nap();
    }
    pid_ = 0;
    frozen_ = false;
}

void CupsTestServer::Stop() {
    // The server goes first: it writes into the folder and its backends connect to the listener,
    // so both must outlast it.
    Kill();
    capture_.Stop();
    if (folder_.empty()) return;
    // The server leaves folders without write permission (its certificate
    // folder); give them back before removing the whole.
    std::error_code ec;
    // A folder is visited before the iterator descends into it, so the permissions added in the
    // body are in place when the next increment opens it.
    for (auto it = fs::recursive_directory_iterator(folder_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder_, ec);
    folder_.clear();
}

void CupsTestServer::Freeze() {
    // Only the scheduler process itself is stopped; filters and backends it has started run on.
    // The kernel still accepts connections on its listening socket, so clients connect but get no
    // answer.
    if (pid_ > 0 && kill(pid_, SIGSTOP) == 0) frozen_ = true;
}

void CupsTestServer::Thaw() {
    // The exchange lets just one caller see true, so two threads thawing together send a single
    // SIGCONT, and thawing a server that is not frozen does nothing.
    if (frozen_.exchange(false) && pid_ > 0) kill(pid_, SIGCONT);
}

// Opens a new connection per call. An empty result can mean no jobs, but also that the server
// could not be reached or did not answer.
std::vector<ServerJob> CupsTestServer::Jobs(const std::string& queue) const {
    std::vector<ServerJob> jobs;
    http_t* http = Connect(port_);
    if (!http) return jobs;
    const std::string uri = "ipp://127.0.0.1:" + std::to_string(port_) + "/printers/" + queue;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    // Without this the server lists unfinished jobs alone, and WaitForJobEnd would lose sight of a
    // job the moment it ended.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const wanted[] = {"job-id",       "job-name",           "job-state",
                                         "job-k-octets", "time-at-processing", "print-color-mode"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    // cupsDoRequest frees the request whether or not it succeeds, so only the response is deleted
    // here.
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (response) {
        ServerJob job;
        // The response is one flat list of attributes. Anything nameless or outside the job group
        // ends the current job: leading operation attributes flush with Id 0 and add nothing, a
        // separator between jobs 7 and 8 stores 7, and the flush after the loop stores 8.
        auto flush = [&] {
            if (job.Id > 0) jobs.push_back(job);
            job = ServerJob{};
        };
        for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
            const char* name = ippGetName(a);
            if (ippGetGroupTag(a) != IPP_TAG_JOB || !name) {
                flush();
                continue;
            }
            const std::string n = name;
            if (n == "job-id")
                job.Id = ippGetInteger(a, 0);
            else if (n == "job-name")
                job.Name = ippGetString(a, 0, nullptr) ? ippGetString(a, 0, nullptr) : "";
            else if (n == "job-state")
                job.State = ippGetInteger(a, 0);
            else if (n == "job-k-octets")
                job.KOctets = ippGetInteger(a, 0);
            else if (n == "time-at-processing")
                job.Processed = ippGetValueTag(a) == IPP_TAG_INTEGER && ippGetInteger(a, 0) > 0;
            else if (n == "print-color-mode")
                job.ColorMode = ippGetString(a, 0, nullptr) ? ippGetString(a, 0, nullptr) : "";
        }
        flush();
        ippDelete(response);
    }
    httpClose(http);
    return jobs;
}

std::optional<ServerJob> CupsTestServer::FindJob(const std::string& queue, const std::string& name) const {
    // With several jobs of one name, the first in the server's order wins, and finished jobs count
    // too; tests need distinct names to be sure which they get.
    for (const ServerJob& j : Jobs(queue))
        if (j.Name == name) return j;
    return std::nullopt;
}

std::optional<ServerJob> CupsTestServer::WaitForJobEnd(const std::string& queue, const std::string& name,
                                                       double seconds) const {
    const auto deadline = After(seconds);
    for (;;) {
        std::optional<ServerJob> job = FindJob(queue, name);
        // The three final states have the highest numbers: cancelled 7, aborted 8, completed 9.
        // Pending, held, processing and stopped lie below.
        if (job && job->State >= IPP_JSTATE_CANCELED) return job;
        // Checked after the query, so even a wait of zero seconds asks once. On timeout the result
        // is the unfinished job, or nothing if it was not found, so callers must look at State.
        if (Clock::now() >= deadline) return job;
        Nap();
    }
}

bool CupsTestServer::ReceivingData() const {
    // A request body goes into a file named by digits alone in the spool.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder_ + "/spool", ec)) {
        const std::string n = e.path().filename().string();
        // Job files in the spool, such as c00001 or d00001-001, contain letters or dashes and are
        // passed over, as is the tmp folder. An empty file does not count, since no data has
        // arrived yet.
        if (!n.empty() && n.find_first_not_of("0123456789") == std::string::npos && e.file_size(ec) > 0)
            return true;
    }
    return false;
}

std::string CupsTestServer::LogTail(size_t lines) const {
    const std::string log = ReadFile(folder_ + "/log/error_log");
    size_t at = log.size();
    // Runs one step more than the lines asked for, because the first newline found is normally the
    // one ending the log. For "a\nb\nc\n" and lines = 1, at goes from 6 to 5 to 3 and the result
    // is "\nc\n", starting with the newline before the line. A shorter log is returned whole.
    for (size_t n = 0; n <= lines && at > 0; ++n) {
        const size_t nl = log.rfind('\n', at - 1);
        if (nl == std::string::npos) {
            at = 0;
            break;
        }
        at = nl;
    }
    return log.substr(at);
}

} // namespace orvane::print_test
