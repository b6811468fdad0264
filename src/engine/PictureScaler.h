#pragma once
// Converts a decoded picture (planar 4:2:0, as the decoder makes it) into an RGB32 image
// of any size. Not thread-safe: each thread that scales owns its scaler.
#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

struct SwsContext;

namespace lv {

struct Frame;

class PictureScaler {
public:
    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler&) = delete;
    PictureScaler& operator=(const PictureScaler&) = delete;

    // Fills `out` (RGB32, already of the wanted size) with the whole picture scaled to
    // it. False when the picture or the image is empty.
    bool scale(const Frame& picture, QImage& out);
    // The picture at the size it was decoded.
    QImage fullSize(const Frame& picture);
    // Gives back what the scaler keeps between pictures.
    void release();

private:
    // Converts `rows` lines of planes at the wanted size into `out` from line `at` on.
    bool convertRows(const uint8_t* const planes[3], const int strides[3], int rows, QImage& out,
                     int at);
    bool convertWith(SwsContext*& context, const uint8_t* const planes[3], const int strides[3],
                     int rows, QImage& out, int at, int height);

    SwsContext* resize_ = nullptr;   // planes to the wanted size
    SwsContext* convert_ = nullptr;  // planes to RGB at one size
    SwsContext* lineConvert_ = nullptr;  // the same for a single line
    std::vector<uint8_t> band_;       // a band of resized lines, converted before the next
    std::vector<uint8_t> converted_;  // for widths the converter would overrun
};

}  // namespace lv
