// One copy of the desktop program at a time. The first copy holds a lock
// file in the user's runtime folder ($XDG_RUNTIME_DIR; Qt falls back to
// /tmp/runtime-<user> when it is unset) and listens on a local socket beside
// it. A copy that cannot take the lock asks the running one, over that
// socket, to come forward, and ends; no files or arguments pass between them.
//
// The lock is taken without waiting and counts as stale only when the
// process that holds it is gone, so a copy killed with SIGKILL leaves nothing
// that stops the next one: the next first copy takes the lock over, removes
// the dead copy's socket and listens afresh.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace sieveworks::ui {

class SingleInstance final : public QObject {
    Q_OBJECT
  public:
    enum class Reply {
        broughtForward,  // the running copy came forward
        stayedBehind,    // the running copy would not (its title was not "Sieveworks")
        noAnswer,        // no running copy answered
    };

    // Takes the lock in `folder`, the runtime folder by default.
    explicit SingleInstance(const QString& folder = {});
    ~SingleInstance() override;

    // Whether no other copy is running: this copy holds the lock, or no
    // lock can be made in the folder (then every copy runs on its own).
    bool isFirst() const { return first_; }

    // The first copy: answers every request to come forward with what
    // `comeForward` returns (whether the window came forward).
    bool listen(std::function<bool()> comeForward);

    // A later copy: asks the running one to come forward and waits a few
    // seconds for its answer.
    Reply askFirstToComeForward();

    QString lockPath() const { return folder_ + QStringLiteral("/sieveworks.lock"); }
    QString socketPath() const { return folder_ + QStringLiteral("/sieveworks.socket"); }

  private:
    void answer();

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    bool locked_ = false;
    bool first_ = false;
    QLocalServer server_;
    std::function<bool()> comeForward_;
};

}  // namespace sieveworks::ui
