/*
 * Runs a small HTTP server on its own thread so that time requests get answers a test controls.
 * The handler on the server thread and the calls from the test share body, status and hits under
 * one mutex. The constructor returns once the server is listening, so port can be used right away.
 */
#pragma once
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace services_test {

// The studio's time endpoint on 127.0.0.1, answering what the test says.
class TimeServer {
public:
    TimeServer() {
        server.Get("/_functions/Datetxt", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            ++hits;
            res.status = status;
            res.set_header("Connection", "close");
            res.set_content(body, "text/plain");
        });
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TimeServer() {
        // Stopping first makes the listen call return; without it the join would wait forever.
        server.stop();
        thread.join();
    }
    void Answer(std::string text, int code = 200) {
        std::lock_guard lock(mutex);
        body = std::move(text);
        status = code;
    }
    int Hits() {
        std::lock_guard lock(mutex);
        return hits;
    }
    int port = 0;

private:
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    std::string body = "01/01/2026-00:00:00";
    int status = 200;
    int hits = 0;
};

}  // namespace services_test
