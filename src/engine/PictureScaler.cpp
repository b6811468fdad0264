#include "engine/PictureScaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include "engine/FrameStore.h"

namespace lv {

PictureScaler::~PictureScaler() { sws_freeContext(context_); }

bool PictureScaler::scale(const Frame& picture, QImage& out) {
    if (picture.width <= 0 || picture.height <= 0 || out.isNull() ||
        out.format() != QImage::Format_RGB32)
        return false;
    const bool sameSize = out.width() == picture.width && out.height() == picture.height;
    const bool enlarging = out.width() > picture.width || out.height() > picture.height;
    // Enlarging, the fast two-tap filter looks as good as the exact one and costs less
    // than half; shrinking, only the exact one averages every line it drops, or fine
    // detail flickers.
    int flags = sameSize ? SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT
                : enlarging ? SWS_FAST_BILINEAR
                            : SWS_BILINEAR;
    context_ = sws_getCachedContext(context_, picture.width, picture.height, AV_PIX_FMT_YUV420P,
                                    out.width(), out.height(), AV_PIX_FMT_RGB32, flags, nullptr,
                                    nullptr, nullptr);
    if (!context_) return false;
    const uint8_t* planes[3];
    int strides[3];
    for (int i = 0; i < 3; ++i) {
        planes[i] = picture.plane(i);
        strides[i] = picture.pitch[i];
    }
    // swscale's RGB32 is QImage's: 0xAARRGGBB in the machine's byte order, alpha opaque.
    uint8_t* dst[1] = {out.bits()};
    const int dstStride[1] = {int(out.bytesPerLine())};
    return sws_scale(context_, planes, strides, 0, picture.height, dst, dstStride) > 0;
}

QImage PictureScaler::fullSize(const Frame& picture) {
    QImage out(picture.width, picture.height, QImage::Format_RGB32);
    if (out.isNull() || !scale(picture, out)) return QImage();
    return out;
}

}  // namespace lv
