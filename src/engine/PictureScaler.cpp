#include "engine/PictureScaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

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
        const int cw = (w + 1) / 2, ch = (h + 1) / 2;
        resized_.resize(size_t(w) * h + 2 * size_t(cw) * ch);
        uint8_t* to[3] = {resized_.data(), resized_.data() + size_t(w) * h,
                          resized_.data() + size_t(w) * h + size_t(cw) * ch};
        const int toStrides[3] = {w, cw, cw};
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
    uint8_t* dst[1] = {out.bits()};
    const int dstStride[1] = {int(out.bytesPerLine())};
    return sws_scale(convert_, planes, strides, 0, h, dst, dstStride) > 0;
}

QImage PictureScaler::fullSize(const Frame& picture) {
    QImage out(picture.width, picture.height, QImage::Format_RGB32);
    if (out.isNull() || !scale(picture, out)) return QImage();
    return out;
}

}  // namespace lv
