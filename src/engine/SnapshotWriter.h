#pragma once
// Writes snapshot pictures the way the engine's snapshot options describe: into the
// snapshot folder, named prefix + number + "." + format. With sequential numbering the
// number is a counter of this writer starting at 1, five digits wide, skipping numbers
// whose file exists, so an earlier picture is never overwritten.
#include <QImage>
#include <QString>

#include "engine/EngineOptions.h"

namespace lv {

class SnapshotWriter {
public:
    // Saves picture and returns the file's path, or an empty text when nothing could be
    // written (no folder, unknown format, disk full). The file is complete on return.
    QString write(const QImage& picture, const EngineOptions& options);

    // The folder used when the options name none.
    static QString defaultFolder();

private:
    int next_ = 1;
};

}  // namespace lv
