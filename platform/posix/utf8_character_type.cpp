/*
 * Gives the calling thread UTF-8 character handling while the object lives; uselocale acts per
 * thread, so destruction belongs on the same thread.
 */
#include "platform/utf8_character_type.h"

namespace platform {

Utf8CharacterType::Utf8CharacterType() {
    const locale_t base = duplocale(LC_GLOBAL_LOCALE);
    if (base == locale_t{}) {
        return;
    }
    utf8_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", base);
    if (utf8_ == locale_t{}) {
        freelocale(base);  // newlocale frees its base only when it succeeds
        return;
    }
    previous_ = uselocale(utf8_);
}

Utf8CharacterType::~Utf8CharacterType() {
    if (utf8_ != locale_t{}) {
        // Switched back first: a locale in use must not be freed.
        uselocale(previous_);
        freelocale(utf8_);
    }
}

}  // namespace platform
