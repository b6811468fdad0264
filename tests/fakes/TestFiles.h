#pragma once
// Small helpers the tests share: whole files in and out, and the number of a failure.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

#include "platform/Failure.h"

namespace lv::testing {

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// The number of the RuntimeFailure that f raises, 0 when it raises none.
inline int failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeFailure& e) {
        return e.number();
    }
    return 0;
}

}  // namespace lv::testing
