#include "engine/PictureScaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstring>

#include "engine/FrameStore.h"

namespace lv {

PictureScaler::~PictureScaler() {
    sws_freeContext(resize_);
    sws_freeContext(convert_);
}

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
    if (w != picture.width || h != picture.height) {
        // Two passes cost half of one: the converter's vector code scales planes and
        // converts at one size, but scaling while converting runs plain C per pixel.
        // Enlarging, the fast two-tap filter looks as good as the exact one and costs
        // less; shrinking, only the exact one averages every line it drops.
        const bool enlarging = w > picture.width || h > picture.height;
        resize_ = sws_getCachedContext(resize_, picture.width, picture.height, AV_PIX_FMT_YUV420P,
                                       w, h, AV_PIX_FMT_YUV420P,
                                       enlarging ? SWS_FAST_BILINEAR : SWS_BILINEAR, nullptr,
                                       nullptr, nullptr);
        if (!resize_) return false;
        // The vector code writes whole blocks: lines padded to 64 bytes and a spare block
        // behind the last one keep it inside the buffer.
        const int ch = (h + 1) / 2;
        const int ys = (w + 63) & ~63, cs = ((w + 1) / 2 + 63) & ~63;
        const size_t ySize = size_t(ys) * h, cSize = size_t(cs) * ch;
        resized_.resize(ySize + 2 * cSize + 64);
        uint8_t* to[3] = {resized_.data(), resized_.data() + ySize, resized_.data() + ySize + cSize};
        const int toStrides[3] = {ys, cs, cs};
        if (sws_scale(resize_, planes, strides, 0, picture.height, to, toStrides) <= 0)
            return false;
        for (int i = 0; i < 3; ++i) {
            planes[i] = to[i];
            strides[i] = toStrides[i];
        }
    }
    // Exact rounding would cost six times as much and shows no difference.
    convert_ = sws_getCachedContext(convert_, w, h, AV_PIX_FMT_YUV420P, w, h, AV_PIX_FMT_RGB32,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!convert_) return false;
    // swscale's RGB32 is QImage's: 0xAARRGGBB in the machine's byte order, alpha opaque.
    // Its converter writes 16 pixels at a time, past the end of a line of other widths
    // and so past the end of the image: those go through a padded buffer.
    const bool padded = w % 16 != 0;
    const int bytes = w * 4, paddedStride = (bytes + 63) & ~63;
    if (padded) converted_.resize(size_t(paddedStride) * h + 64);
    uint8_t* dst[1] = {padded ? converted_.data() : out.bits()};
    const int dstStride[1] = {padded ? paddedStride : int(out.bytesPerLine())};
    if (sws_scale(convert_, planes, strides, 0, h, dst, dstStride) <= 0) return false;
    if (padded)
        for (int y = 0; y < h; ++y)
            std::memcpy(out.scanLine(y), converted_.data() + size_t(y) * paddedStride, size_t(bytes));
    return true;
}

QImage PictureScaler::fullSize(const Frame& picture) {
    QImage out(picture.width, picture.height, QImage::Format_RGB32);
    if (out.isNull() || !scale(picture, out)) return QImage();
    return out;
}

}  // namespace lv
