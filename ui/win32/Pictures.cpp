/*
 * Turns resources of the running executable into GDI bitmaps and icons. For a picture, the raw
 * bytes pass through a chain of imaging objects: stream, decoder, first frame, a scaler if the
 * size differs, and a converter whose pixels are copied into a new bitmap. A failure at any step
 * gives null, and the COM objects are released on every way out. COM must already be initialised
 * on the calling thread, and the caller owns the handle returned.
 */
#include "ui/win32/Pictures.h"

#include <wincodec.h>

#include "ui/win32/Guards.h"

namespace tsifromer {

namespace {

// Releases a COM interface at the end of its scope.
template <class Interface>
class Held {
  public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (pointer_ != nullptr) pointer_->Release();
    }
    // The pointer is overwritten without a Release of the old one, so each holder is to be filled
    // only once.
    Interface** Out() { return &pointer_; }
    void** OutVoid() { return reinterpret_cast<void**>(&pointer_); }
    Interface* operator->() const { return pointer_; }
    Interface* Get() const { return pointer_; }

  private:
    Interface* pointer_ = nullptr;
};

struct ResourceBytes {
    const BYTE* data = nullptr;
    DWORD size = 0;
};

ResourceBytes FindBytes(const wchar_t* name) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (found == nullptr) return {};
    const HGLOBAL loaded = LoadResource(module, found);
    if (loaded == nullptr) return {};
    // The bytes belong to the loaded module and stay valid as long as it does, so nobody frees
    // them.
    return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(module, found)};
}

HBITMAP Decode(const ResourceBytes& bytes, int width, int height) {
    Held<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.OutVoid())))
        return nullptr;
    Held<IWICStream> stream;
    // The stream reads the resource's memory in place rather than copying it; the cast is there
    // only because the interface takes a non-const pointer.
    if (FAILED(factory->CreateStream(stream.Out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data), bytes.size)))
        return nullptr;
    Held<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.Out())))
        return nullptr;
    Held<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.Out()))) return nullptr;
    UINT ownWidth = 0;
    UINT ownHeight = 0;
    if (FAILED(frame->GetSize(&ownWidth, &ownHeight))) return nullptr;
    // A borrowed pointer to the last stage so far: the holders keep the references, so the scaler
    // is declared outside the block below to outlive it.
    IWICBitmapSource* source = frame.Get();
    Held<IWICBitmapScaler> scaler;
    if (ownWidth != static_cast<UINT>(width) || ownHeight != static_cast<UINT>(height)) {
        if (FAILED(factory->CreateBitmapScaler(scaler.Out())) ||
            FAILED(scaler->Initialize(source, static_cast<UINT>(width), static_cast<UINT>(height),
                                      WICBitmapInterpolationModeFant)))
            return nullptr;
        source = scaler.Get();
    }
    Held<IWICFormatConverter> converter;
    // The pixel format has to agree with the 24 bits and the BI_RGB layout declared for the bitmap
    // below, as the pixels are copied across unchanged.
    if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
        FAILED(converter->Initialize(source, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom)))
        return nullptr;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows, as the decoder gives them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    // The pixel memory belongs to the bitmap and goes with it.
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap == nullptr) return nullptr;
    // Rows of a bitmap start at four-byte boundaries. (Three bytes a pixel: a static control
    // would blend a 32-bit picture by its alpha, which a JPEG does not have.)
    const UINT stride = (static_cast<UINT>(width) * 3 + 3) & ~3u;
    // A width of 101 needs 303 bytes a row, which the stride rounds up to 304; the null rectangle
    // asks for the whole picture.
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * static_cast<UINT>(height),
                                     static_cast<BYTE*>(pixels)))) {
        // No holder guards the bitmap, so this path has to delete it itself.
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

}  // namespace

HBITMAP DecodePicture(const wchar_t* resourceName, int width, int height) {
    const ResourceBytes bytes = FindBytes(resourceName);
    // Sizes are checked here because Decode casts them to unsigned, where a negative one would
    // become huge.
    if (bytes.data == nullptr || width <= 0 || height <= 0) return nullptr;
    // The decoder's library is loaded on first use: the system's code.
    return KeepingControlWord([&] { return Decode(bytes, width, height); });
}

// LR_SHARED is not passed, so each call loads an icon of its own, which the caller must destroy.
HICON IconAt(const wchar_t* resourceName, int side) {
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), resourceName, IMAGE_ICON, side, side, 0));
}

}  // namespace tsifromer
