#include "platform/Environment.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QMetaObject>
#include <QPointer>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <malloc.h>
#include <memory>
#include <thread>
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

namespace Environment {

QString argumentString(int argc, char** argv) {
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return afterProgramName(QString::fromWCharArray(GetCommandLineW()));
}

bool textAnswersSeen() {
    // Standard output handed over (a pipe, a file) is used as it is.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN)
        return true;
    // A window program has no console of its own: it writes into the one it was started from.
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    return std::freopen("CONOUT$", "w", stdout) != nullptr &&
           std::freopen("CONOUT$", "w", stderr) != nullptr;
}

QString missingDesktop() {
    return {};
}

QString programFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

} // namespace Environment

QString buildPlatformText() {
    return QString::number(QT_POINTER_SIZE * 8) + QStringLiteral("bit Windows");
}

void returnFreeHeapPages() {
    _heapmin();
}

namespace {

// The folder's residence is a named pipe that only the first copy can create (the folder's
// path, case folded as Windows compares paths, and the user: another user's copy from the same
// folder is no copy of this user's). A later start writes its request into it and ends.
QString pipeName(const QString& programFolder) {
    QString user = QStringLiteral("unknown");
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        char buffer[256];
        DWORD size = 0;
        if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size)) {
            wchar_t* text = nullptr;
            if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) {
                user = QString::fromWCharArray(text);
                LocalFree(text);
            }
        }
        CloseHandle(token);
    }
    const QByteArray folder =
        QDir::toNativeSeparators(QDir::cleanPath(programFolder)).toCaseFolded().toUtf8();
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(32));
    return QStringLiteral("\\\\.\\pipe\\Lanternwick-%1-%2").arg(user, hash);
}

std::wstring wide(const QString& text) {
    return text.toStdWString();
}

// Whether the process at the other end of the pipe runs as this user: a pipe of that name
// that someone else made takes no request of ours.
bool serverIsOurs(HANDLE pipe) {
    ULONG pid = 0;
    if (!GetNamedPipeServerProcessId(pipe, &pid))
        return false;
    const auto userOf = [](HANDLE process, char* buffer, DWORD size) -> PSID {
        HANDLE token = nullptr;
        if (!OpenProcessToken(process, TOKEN_QUERY, &token))
            return nullptr;
        DWORD used = 0;
        const bool read = GetTokenInformation(token, TokenUser, buffer, size, &used);
        CloseHandle(token);
        return read ? reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid : nullptr;
    };
    const HANDLE server = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!server)
        return false;
    char theirs[256];
    char ours[256];
    const PSID them = userOf(server, theirs, sizeof theirs);
    CloseHandle(server);
    const PSID us = userOf(GetCurrentProcess(), ours, sizeof ours);
    return them && us && EqualSid(them, us);
}

// The client's end, connected to a running copy's pipe of ours; null when none runs.
HANDLE connectToResident(const std::wstring& name) {
    for (int tries = 0; tries < 5; ++tries) {
        const HANDLE pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) {
            DWORD mode = PIPE_READMODE_MESSAGE;
            SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
            if (serverIsOurs(pipe))
                return pipe;
            CloseHandle(pipe);
            return nullptr;
        }
        if (GetLastError() != ERROR_PIPE_BUSY)
            return nullptr;
        // Another start is being answered: its turn first.
        WaitNamedPipeW(name.c_str(), 2000);
    }
    return nullptr;
}

// A request and, for "quit", the one-byte answer.
bool send(HANDLE pipe, const QByteArray& request, char* answer = nullptr) {
    DWORD written = 0;
    if (!WriteFile(pipe, request.constData(), DWORD(request.size()), &written, nullptr))
        return false;
    if (!answer)
        return true;
    DWORD read = 0;
    return ReadFile(pipe, answer, 1, &read, nullptr) && read == 1;
}

class PipeResidence : public Residence {
public:
    explicit PipeResidence(const QString& programFolder) : name_(wide(pipeName(programFolder))) {}

    ~PipeResidence() override {
        if (!listener_.joinable())
            return;
        stopping_ = true;
        // The listener waits for a client: one that says nothing wakes it (after the client
        // it may be answering now).
        for (int tries = 0; tries < 50; ++tries) {
            const HANDLE wake =
                CreateFileW(name_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (wake != INVALID_HANDLE_VALUE) {
                CloseHandle(wake);
                break;
            }
            if (GetLastError() != ERROR_PIPE_BUSY)
                break;
            WaitNamedPipeW(name_.c_str(), 100);
        }
        listener_.join();
        CloseHandle(pipe_);
    }

    bool claim(Request request) override {
        if (listener_.joinable())
            return true;
        for (int tries = 0; tries < 3; ++tries) {
            // The first copy makes the pipe; a later one finds it taken.
            pipe_ = CreateNamedPipeW(
                name_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                1, 16, 16, 0, nullptr);
            if (pipe_ != INVALID_HANDLE_VALUE) {
                listener_ = std::thread([this] { listen(); });
                return true;
            }
            if (const HANDLE resident = connectToResident(name_)) {
                send(resident, request == Request::Menu ? "menu" : "start");
                CloseHandle(resident);
                return false;
            }
        }
        // Neither made nor reached (another user holds the name): this copy stays, as the
        // program always did.
        return true;
    }

private:
    // One client at a time, on a thread of its own: a start that hangs in its write holds
    // no window of the resident copy.
    void listen() {
        while (!stopping_) {
            const bool connected =
                ConnectNamedPipe(pipe_, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
            if (stopping_)
                break;
            char request[16] = {};
            DWORD read = 0;
            if (connected && ReadFile(pipe_, request, sizeof request - 1, &read, nullptr))
                answer(QByteArray(request, int(read)));
            DisconnectNamedPipe(pipe_);
        }
    }

    void answer(const QByteArray& request) {
        QPointer<PipeResidence> self(this);
        if (request == "menu") {
            QMetaObject::invokeMethod(this, [self] {
                if (self)
                    emit self->menuRequested();
            });
        } else if (request == "start") {
            QMetaObject::invokeMethod(this, [self] {
                if (self)
                    emit self->startRequested();
            });
        } else if (request == "quit") {
            // Decided by the window thread; a copy that is itself ending meanwhile answers no
            // more, and the asker hears "runs on" rather than waiting for ever.
            auto decision = std::make_shared<std::promise<bool>>();
            std::future<bool> decided = decision->get_future();
            QMetaObject::invokeMethod(this, [self, decision] {
                decision->set_value(self && self->quitHandler_ && self->quitHandler_());
            });
            const bool ending =
                decided.wait_for(std::chrono::seconds(10)) == std::future_status::ready &&
                decided.get();
            const char reply = ending ? '1' : '0';
            DWORD written = 0;
            WriteFile(pipe_, &reply, 1, &written, nullptr);
            FlushFileBuffers(pipe_);
        }
    }

    std::wstring name_;
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
    std::thread listener_;
    std::atomic<bool> stopping_{false};
};

} // namespace

std::unique_ptr<Residence> makeResidence(const QString& programFolder) {
    return std::make_unique<PipeResidence>(programFolder);
}

QuitAnswer askResidentToQuit(const QString& programFolder) {
    const HANDLE resident = connectToResident(wide(pipeName(programFolder)));
    if (!resident)
        return {QuitAnswer::NoneAnswered,
                QStringLiteral("No Lanternwick from this folder is running.")};
    ULONG pid = 0;
    GetNamedPipeServerProcessId(resident, &pid);
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    char reply = 0;
    const bool answered = send(resident, "quit", &reply);
    CloseHandle(resident);
    QuitAnswer answer;
    if (!answered || reply != '1') {
        answer = {QuitAnswer::StillRuns,
                  QStringLiteral("Lanternwick is in the middle of something and runs on: "
                                 "close its windows, then try again.")};
    } else if (process && WaitForSingleObject(process, 15000) != WAIT_OBJECT_0) {
        answer = {QuitAnswer::StillRuns, QStringLiteral("Lanternwick did not end in time.")};
    }
    if (process)
        CloseHandle(process);
    return answer;
}
