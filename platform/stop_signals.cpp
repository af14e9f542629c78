#include "platform/stop_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace sieveworks {

namespace {

[[noreturn]] void endBy(int signal) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // only if the default action did not end the process
}

}  // namespace

// What the destructor sends the watcher to end it: a signal it waits for
// anyway, queued by this process with a value of its own.
constexpr int kWake = SIGHUP;
constexpr int kWakeValue = 0x5157;

StopSignals::StopSignals() {
    sigemptyset(&watched_);
    sigemptyset(&ignored_);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&watched_, signal);
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            sigaddset(&ignored_, signal);
    }
    ::pthread_sigmask(SIG_BLOCK, &watched_, &previousMask_);
    watcher_ = std::thread([this] { watch(); });
}

StopSignals::~StopSignals() {
    stopping_.store(true);
    ::pthread_sigqueue(watcher_.native_handle(), kWake, sigval{.sival_int = kWakeValue});
    watcher_.join();
    ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void StopSignals::watch() {
    for (;;) {
        siginfo_t info{};
        const int signal = ::sigwaitinfo(&watched_, &info);
        if (signal < 0) continue;  // interrupted
        if (signal == kWake && info.si_code == SI_QUEUE && info.si_pid == ::getpid() &&
            info.si_value.sival_int == kWakeValue && stopping_.load())
            return;
        // Blocked, an ignored signal still arrives here; it stays ignored.
        if (sigismember(&ignored_, signal)) continue;
        int none = 0;
        if (!received_.compare_exchange_strong(none, signal)) endBy(signal);
        std::lock_guard lock(mutex_);
        if (stopping_.load() || !handler_ || !handler_(signal)) endBy(signal);
    }
}

void StopSignals::endIfReceived() const {
    if (const int signal = received_.load()) endBy(signal);
}

StopHandler::StopHandler(StopSignals& watched, std::function<bool(int)> stop) : signals_(watched) {
    std::lock_guard lock(signals_.mutex_);
    signals_.handler_ = std::move(stop);
}

StopHandler::~StopHandler() {
    std::lock_guard lock(signals_.mutex_);
    signals_.handler_ = nullptr;
}

}  // namespace sieveworks
