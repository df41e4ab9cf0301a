#include <qrencode.h>

#include "platform/phones.h"

namespace platform {

int32_t qrEncode(const char* text, std::vector<uint8_t>& modules) {
    modules.clear();
    if (text == nullptr || text[0] == '\0') return 0;
    QRcode* code = QRcode_encodeString(text, 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (code == nullptr) return 0;
    const int32_t width = code->width;
    modules.resize(static_cast<size_t>(width) * static_cast<size_t>(width));
    // Bit 0 of each byte is the module's colour; the others say what part of
    // the symbol it belongs to.
    for (size_t i = 0; i < modules.size(); ++i) modules[i] = code->data[i] & 1;
    QRcode_free(code);
    return width;
}

}  // namespace platform
