// yabane-serve: the lab's own study server. It serves the site (build-web/site) and the plans,
// and keeps each results line and participant's row the page sends in the data folder, through the
// store (tools/study_store.h), so that yabane-report reads the folder as it stands.
//
//   yabane-serve --site DIR --plans DIR --data DIR [--listen 127.0.0.1:8080]
//                [--admin-token-file FILE] [--rate N] [--behind-proxy]
//
// The page's API (form fields in, UTF-8 text or JSON out; a refusal is its status and its reason):
//   GET  /api/hello                        {"server":"yabane-serve","version":...}
//   POST /api/open   participant, plan[, session]  {"token","results","participants"}: the
//                                          session (the one given back, for a page reloaded in its
//                                          tab), and the files the server holds
//   POST /api/line   token, header, line   "kept" (new) or "held" (the file had it)
//   POST /api/participants  token, text    "kept"
//   POST /api/beat   token                 "kept"
// The researcher's, with the admin token (a file of mode 0600, refused otherwise):
//   GET /admin?token=T                     the participants' state
//   GET /admin/file?token=T&name=N         a file of the data folder
// Nothing else is served: no listing, no path outside the two folders, no name beginning with a
// dot; a body is at most 64 KiB, a slow client is cut off after 5 s, and each address may make
// --rate requests a second (default 50; 0: no limit). TLS belongs to a reverse proxy (README):
// with --behind-proxy a request's address is the X-Real-IP the proxy sets.

#include <httplib.h>

#include <malloc.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

#include "base/language.h"
#include "tools/study_store.h"

namespace {

using yabane::Language;

double secondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// 128 bits from the system's generator, in hex. (std::random_device, one call a character, took
// the most of a burst of participants' openings, waiting on the processor's seed instruction.)
std::string newToken()
{
    unsigned char bytes[16];
    if (::getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        throw yabane::Error({"セッションの鍵を作れません", "cannot make a session token"}, std::strerror(errno));
    static const char* hex = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += hex[b >> 4];
        token += hex[b & 15];
    }
    return token;
}

std::string json(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string html(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
    return out;
}

// Requests a second per address, counted in whole seconds.
class RateLimit {
public:
    explicit RateLimit(int perSecond) : perSecond_(perSecond) {}
    bool allows(const std::string& address, double now)
    {
        if (perSecond_ <= 0)
            return true;
        const std::lock_guard lock(mutex_);
        auto& [second, count] = seen_[address];
        const long current = long(now);
        if (second != current) {
            second = current;
            count = 0;
        }
        return ++count <= perSecond_;
    }

private:
    int perSecond_;
    std::mutex mutex_;
    std::map<std::string, std::pair<long, int>> seen_;
};

struct Options {
    std::string site, plans, data, listen = "127.0.0.1:8080", adminTokenFile;
    int rate = 50;
    bool behindProxy = false;
    std::string adminToken;  // read from adminTokenFile; empty: the researcher's pages refuse all
    std::string host;        // of listen
    int port = 0;
};

int usage(const std::string& why)
{
    std::fprintf(stderr, "yabane-serve: %s\nusage: yabane-serve --site DIR --plans DIR --data DIR "
                         "[--listen HOST:PORT] [--admin-token-file FILE] [--rate N] [--behind-proxy]\n",
                 why.c_str());
    return 2;
}

// The options, the folders and the admin token checked: -1 to go on, else the exit status (0 for
// --help and --version, 2 for a usage error, said).
int parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help") {
            usage("the lab's study server");
            return 0;
        }
        if (name == "--version") {
            std::printf("yabane-serve %s\n", YABANE_VERSION);
            return 0;
        }
        if (name == "--behind-proxy") {
            options.behindProxy = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage("'" + name + "' needs a value");
        const std::string value = argv[++i];
        if (name == "--site")
            options.site = value;
        else if (name == "--plans")
            options.plans = value;
        else if (name == "--data")
            options.data = value;
        else if (name == "--listen")
            options.listen = value;
        else if (name == "--admin-token-file")
            options.adminTokenFile = value;
        else if (name == "--rate" && value.find_first_not_of("0123456789") == std::string::npos && value.size() < 7)
            options.rate = std::stoi(value);
        else
            return usage("unknown option or bad value: " + name + " " + value);
    }
    std::error_code error;
    for (const auto* folder : {&options.site, &options.plans, &options.data})
        if (folder->empty() || !std::filesystem::is_directory(*folder, error))
            return usage("--site, --plans and --data must each name a folder ('" + *folder + "')");
    if (!options.adminTokenFile.empty()) {
        struct stat st{};
        if (::stat(options.adminTokenFile.c_str(), &st) != 0)
            return usage("cannot read the admin token file " + options.adminTokenFile + ": " + std::strerror(errno));
        if ((st.st_mode & 077) != 0)
            return usage("the admin token file " + options.adminTokenFile +
                         " may be read by others: make it mode 0600");
        std::ifstream in(options.adminTokenFile);
        std::getline(in, options.adminToken);
        if (options.adminToken.size() < 16)
            return usage("the admin token in " + options.adminTokenFile + " is shorter than 16 characters");
    }
    const auto colon = options.listen.rfind(':');
    if (colon == std::string::npos)
        return usage("--listen is HOST:PORT, not '" + options.listen + "'");
    options.host = options.listen.substr(0, colon);
    options.port = std::atoi(options.listen.c_str() + colon + 1);
    return -1;

}

Language languageOf(const httplib::Request& request)
{
    return request.get_param_value("lang") == "en" ? Language::English : Language::Japanese;
}

// The page hears the reason of a refusal; of the server's own failure (its files: their paths,
// the system's error) only that it cannot keep the trial now, the rest going to its log.
void refuse(const httplib::Request& request, httplib::Response& response, int status, const yabane::Error& e)
{
    response.status = status;
    if (status < 500) {
        response.set_content(e.message(languageOf(request)), "text/plain; charset=utf-8");
        return;
    }
    response.set_content(languageOf(request) == Language::English ? "the server cannot keep it now"
                                                                  : "サーバーがいま保存できません",
                         "text/plain; charset=utf-8");
    std::fprintf(stderr, "yabane-serve: %s%s\n", e.message(Language::English).c_str(),
                 e.cause().empty() ? "" : (": " + e.cause()).c_str());
}

// What the store refuses is said with its status; nothing else escapes a handler.
template <class Handler>
httplib::Server::Handler guarded(Handler handler)
{
    return [handler](const httplib::Request& request, httplib::Response& response) {
        try {
            handler(request, response);
        } catch (const yabane::StoreRefusal& e) {
            refuse(request, response, e.status(), e);
        } catch (const yabane::Error& e) {
            refuse(request, response, 500, e);
        }
    };
}

// Whether the request carries the researcher's token (compared in constant time); else refused.
bool admitted(const httplib::Request& request, httplib::Response& response, const std::string& adminToken)
{
    const std::string given = request.get_param_value("token");
    unsigned differ = adminToken.empty() || given.size() != adminToken.size();
    for (std::size_t i = 0; i < given.size() && i < adminToken.size(); ++i)
        differ |= unsigned(given[i] ^ adminToken[i]);
    if (differ) {
        response.status = 403;
        response.set_content("the admin token is wrong or none is set", "text/plain");
    }
    return !differ;
}

// The page's API and the researcher's pages, on the store; the rate limit before every route.
void addRoutes(httplib::Server& server, yabane::StudyStore& store, RateLimit& rate, const Options& options)
{
    server.set_pre_routing_handler([&](const httplib::Request& request, httplib::Response& response) {
        const std::string address = options.behindProxy && request.has_header("X-Real-IP")
                                        ? request.get_header_value("X-Real-IP")
                                        : request.remote_addr;
        if (!rate.allows(address, secondsNow())) {
            response.status = 429;
            response.set_content("too many requests", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        // No name beginning with a dot, anywhere in the path.
        if (request.path.find("/.") != std::string::npos) {
            response.status = 404;
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get("/api/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string("{\"server\":\"yabane-serve\",\"version\":\"") + YABANE_VERSION + "\"}",
                             "application/json");
    });
    server.Post("/api/open", guarded([&](const httplib::Request& request, httplib::Response& response) {
        const auto opened = store.open(request.get_param_value("participant"), request.get_param_value("plan"),
                                       request.get_param_value("session"));
        response.set_content("{\"token\":" + json(opened.token) + ",\"results\":" + json(opened.results) +
                                 ",\"participants\":" + json(opened.participants) + "}",
                             "application/json");
    }));
    server.Post("/api/line", guarded([&](const httplib::Request& request, httplib::Response& response) {
        const bool fresh = store.keepLine(request.get_param_value("token"), request.get_param_value("header"),
                                          request.get_param_value("line"));
        response.set_content(fresh ? "kept" : "held", "text/plain");
    }));
    server.Post("/api/participants", guarded([&](const httplib::Request& request, httplib::Response& response) {
        store.keepParticipant(request.get_param_value("token"), request.get_param_value("text"));
        response.set_content("kept", "text/plain");
    }));
    server.Post("/api/beat", guarded([&](const httplib::Request& request, httplib::Response& response) {
        store.beat(request.get_param_value("token"));
        response.set_content("kept", "text/plain");
    }));
    server.Get("/admin", guarded([&](const httplib::Request& request, httplib::Response& response) {
        if (!admitted(request, response, options.adminToken))
            return;
        const double now = secondsNow();
        std::string page = "<!DOCTYPE html><meta charset=\"utf-8\"><title>yabane-serve</title><table>\n"
                           "<tr><th>participant<th>plan<th>trials kept<th>last seen (s ago)<th>active<th>file\n";
        for (const auto& p : store.status())
            page += "<tr><td>" + html(p.participant) + "<td>" + html(p.plan) + "<td>" + std::to_string(p.trials) +
                    "<td>" + (p.lastSeen > 0 ? std::to_string(long(now - p.lastSeen)) : std::string("–")) + "<td>" +
                    (p.active ? "yes" : "no") + "<td><a href=\"admin/file?token=" + html(request.get_param_value("token")) +
                    "&amp;name=" + html(p.file) + "\">" + html(p.file) + "</a>\n";
        page += "</table>\n<p>files: ";
        for (const auto& f : store.files())
            page += html(f) + " ";
        response.set_content(page + "</p>\n", "text/html; charset=utf-8");
    }));
    server.Get("/admin/file", guarded([&](const httplib::Request& request, httplib::Response& response) {
        if (!admitted(request, response, options.adminToken))
            return;
        const std::string name = request.get_param_value("name");
        const auto files = store.files();
        if (std::find(files.begin(), files.end(), name) == files.end()) {
            response.status = 404;
            return;
        }
        std::ifstream in(std::filesystem::path(store.data()) / name, std::ios::binary);
        response.set_content(std::string(std::istreambuf_iterator<char>(in), {}), "text/csv; charset=utf-8");
        response.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
    }));
}

}  // namespace

int main(int argc, char** argv)
{
    // Under load most of the server's time went to the allocator handing its threads' freed
    // memory back to the system after each request (madvise, and the page faults of taking it
    // again): a few arenas that keep what they free.
    ::mallopt(M_ARENA_MAX, 4);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    ::mallopt(M_MMAP_THRESHOLD, 4 << 20);
    Options options;
    if (const int status = parseOptions(argc, argv, options); status >= 0)
        return status;
    yabane::StudyStore store(options.plans, options.data, secondsNow, newToken);
    RateLimit rate(options.rate);
    httplib::Server server;
    server.set_payload_max_length(64 * 1024);
    server.set_read_timeout(5);
    server.set_write_timeout(5);
    // A connection kept alive holds a thread of the pool while it waits for the next request, so a
    // burst of participants opening their sessions would hold every thread idle while the lines
    // behind them wait: each connection serves one request and is closed (behind the reverse proxy
    // the participant's own connection stays open, to the proxy).
    server.set_keep_alive_max_count(1);
    server.new_task_queue = [] { return new httplib::ThreadPool(128); };

    addRoutes(server, store, rate, options);
    server.set_mount_point("/plans", options.plans);
    server.set_mount_point("/", options.site);
    server.set_file_extension_and_mimetype_mapping("mjs", "text/javascript");
    server.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");

    if (!server.bind_to_port(options.host, options.port)) {
        std::fprintf(stderr, "yabane-serve: cannot listen on %s\n", options.listen.c_str());
        return 1;
    }
    // The library listens with a backlog of 5: a burst of participants' connections past it waits
    // a second for the system to try again. The listening socket is given the system's most.
    for (int fd = 3; fd < 64; ++fd) {
        int listening = 0;
        socklen_t size = sizeof listening;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening)
            ::listen(fd, SOMAXCONN);
    }
    std::printf("yabane-serve: listening on %s\n", options.listen.c_str());
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
