/*
 * Records a variable's present state before each change, so that the destructor can undo the
 * changes.
 */
#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    void set(const char* name, const QString& value) {
        remember(name);
        qputenv(name, value.toUtf8());
    }
    void unset(const char* name) {
        remember(name);
        qunsetenv(name);
    }
    ~EnvGuard() {
        // Newest first: after two changes to one variable, the oldest record is applied last and
        // wins.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                qputenv(it->first.c_str(), *it->second);
            else
                qunsetenv(it->first.c_str());
        }
    }

private:
    // An empty optional means the variable was not set, which differs from set to an empty value.
    void remember(const char* name) {
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                      ? std::optional<QByteArray>(qgetenv(name))
                                      : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<QByteArray>>> saved_;
};

