#include "engine/PictureScaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

#include "engine/FrameStore.h"

namespace lv {

PictureScaler::~PictureScaler() { release(); }

void PictureScaler::release() {
    sws_freeContext(resize_);
    sws_freeContext(convert_);
    sws_freeContext(lineConvert_);
    resize_ = convert_ = lineConvert_ = nullptr;
    std::vector<uint8_t>().swap(band_);
    std::vector<uint8_t>().swap(converted_);
}

namespace {
// Source lines resized per pass. The band of resized lines they make stays in the cache
// until it is converted, where a whole resized picture (3 MB at 1920x1080) would not,
// and costs no memory of its own.
constexpr int kSliceLines = 32;
}  // namespace

bool PictureScaler::scale(const Frame& picture, QImage& out) {
    if (picture.width <= 0 || picture.height <= 0 || out.isNull() ||
        out.format() != QImage::Format_RGB32)
        return false;
    const int w = out.width(), h = out.height();
    const uint8_t* planes[3];
    int strides[3];
    for (int i = 0; i < 3; ++i) {
        planes[i] = picture.plane(i);
        strides[i] = picture.pitch[i];
    }
    if (w == picture.width && h == picture.height) return convertRows(planes, strides, h, out, 0);

    // Two passes cost half of one: the converter's vector code resizes planes and
    // converts at one size, but resizing while converting runs plain C per pixel.
    // Enlarging, the fast two-tap filter looks as good as the exact one and costs less;
    // shrinking, the area filter averages every line it drops and costs least.
    const bool enlarging = w > picture.width || h > picture.height;
    resize_ = sws_getCachedContext(resize_, picture.width, picture.height, AV_PIX_FMT_YUV420P, w, h,
                                   AV_PIX_FMT_YUV420P, enlarging ? SWS_FAST_BILINEAR : SWS_AREA,
                                   nullptr, nullptr, nullptr);
    if (!resize_) return false;
    // A pass writes the lines whose source lines it has seen: at most the slice's share
    // of the picture plus the filter's reach, and one line kept from the pass before.
    const int capacity =
        int((int64_t(kSliceLines) + 16) * h / picture.height) + 8;
    // Lines padded to 64 bytes and a spare block behind the last: the vector code
    // writes whole blocks.
    const int ys = (w + 63) & ~63, cs = ((w + 1) / 2 + 63) & ~63;
    const int chromaLines = capacity / 2 + 2;
    const size_t ySize = size_t(ys) * capacity, cSize = size_t(cs) * chromaLines;
    band_.resize(ySize + 2 * cSize + 64);
    uint8_t* const band[3] = {band_.data(), band_.data() + ySize, band_.data() + ySize + cSize};
    const int bandStrides[3] = {ys, cs, cs};

    // The band holds the resized lines from `done` on; `done` stays even, so that each
    // pair of lines and its chroma line are converted together.
    int done = 0, made = 0;
    for (int y = 0; y < picture.height; y += kSliceLines) {
        const int n = std::min(kSliceLines, picture.height - y);
        const uint8_t* from[3] = {planes[0] + ptrdiff_t(y) * strides[0],
                                  planes[1] + ptrdiff_t(y / 2) * strides[1],
                                  planes[2] + ptrdiff_t(y / 2) * strides[2]};
        // The resizer writes line L at plane + L * stride: shifted so that L lands at
        // L - done in the band.
        uint8_t* to[3] = {band[0] - ptrdiff_t(done) * ys, band[1] - ptrdiff_t(done / 2) * cs,
                          band[2] - ptrdiff_t(done / 2) * cs};
        const int lines = sws_scale(resize_, from, strides, y, n, to, bandStrides);
        if (lines < 0 || made + lines - done > capacity) return false;
        made += lines;
        const int upto = made == h ? h : made & ~1;
        if (upto > done &&
            !convertRows(band, bandStrides, upto - done, out, done))
            return false;
        if (upto < made) {
            // An odd line waits for its pair: it and its chroma line move to the band's start.
            const int at = upto - done;
            std::memcpy(band[0], band[0] + ptrdiff_t(at) * ys, size_t(w));
            for (int i = 1; i < 3; ++i)
                std::memcpy(band[i], band[i] + ptrdiff_t(at / 2) * cs, size_t((w + 1) / 2));
        }
        done = upto;
    }
    return done == h;
}

bool PictureScaler::convertRows(const uint8_t* const planes[3], const int strides[3], int rows,
                                QImage& out, int at) {
    const int h = out.height();
    // The converter takes an odd number of lines only as the whole picture: the last
    // line of an odd band goes through a converter of one line.
    if (rows % 2 != 0 && rows != h) {
        if (rows > 1 && !convertRows(planes, strides, rows - 1, out, at)) return false;
        const uint8_t* last[3] = {planes[0] + ptrdiff_t(rows - 1) * strides[0],
                                  planes[1] + ptrdiff_t((rows - 1) / 2) * strides[1],
                                  planes[2] + ptrdiff_t((rows - 1) / 2) * strides[2]};
        return convertWith(lineConvert_, last, strides, 1, out, at + rows - 1, 1);
    }
    // A converter made for an odd height mistakes the last line of every band for the
    // picture's odd last line: bands go through one made for the even height above.
    return convertWith(convert_, planes, strides, rows, out, at, rows == h ? h : (h + 1) & ~1);
}

bool PictureScaler::convertWith(SwsContext*& context, const uint8_t* const planes[3],
                                const int strides[3], int rows, QImage& out, int at, int height) {
    const int w = out.width();
    // Exact rounding would cost six times as much and shows no difference.
    context = sws_getCachedContext(context, w, height, AV_PIX_FMT_YUV420P, w, height,
                                   AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!context) return false;
    // swscale's RGB32 is QImage's: 0xAARRGGBB in the machine's byte order, alpha opaque.
    // Its converter writes 16 pixels at a time, past the end of a line of other widths
    // and so past the end of the image: those go through a padded buffer.
    const bool padded = w % 16 != 0;
    const int bytes = w * 4, paddedStride = (bytes + 63) & ~63;
    if (padded) converted_.resize(size_t(paddedStride) * rows + 64);
    uint8_t* dst[1] = {padded ? converted_.data() : out.scanLine(at)};
    const int dstStride[1] = {padded ? paddedStride : int(out.bytesPerLine())};
    // Each band is a picture of its own to the converter, which keeps no state between.
    if (sws_scale(context, planes, strides, 0, rows, dst, dstStride) <= 0) return false;
    if (padded)
        for (int y = 0; y < rows; ++y)
            std::memcpy(out.scanLine(at + y), converted_.data() + size_t(y) * paddedStride,
                        size_t(bytes));
    return true;
}

QImage PictureScaler::fullSize(const Frame& picture) {
    QImage out(picture.width, picture.height, QImage::Format_RGB32);
    if (out.isNull() || !scale(picture, out)) return QImage();
    return out;
}

}  // namespace lv
