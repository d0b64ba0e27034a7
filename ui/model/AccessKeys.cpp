#include "ui/model/AccessKeys.h"

#include <algorithm>
#include <array>

namespace tsifromer {

namespace {

// The byte's place among the 36 access-key characters, or -1 when it never qualifies. Every
// byte of a multi-byte UTF-8 character is above 7F hex, so no part of one qualifies.
int KeySlot(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
    if (c >= 'a' && c <= 'z') return 10 + (c - 'a');
    return -1;
}

char KeyOfSlot(int slot) {
    return slot < 10 ? static_cast<char>('0' + slot) : static_cast<char>('A' + slot - 10);
}

// One pass: the items in the given order, each taking its first free qualifying character.
std::vector<AccessKey> Pass(std::span<const std::string_view> captions,
                            const std::vector<std::size_t>& order) {
    std::vector<AccessKey> keys(captions.size());
    std::array<bool, 36> taken{};
    for (const std::size_t item : order) {
        const std::string_view caption = captions[item];
        for (std::size_t i = 0; i < caption.size(); ++i) {
            const int slot = KeySlot(caption[i]);
            if (slot < 0 || taken[static_cast<std::size_t>(slot)]) continue;
            taken[static_cast<std::size_t>(slot)] = true;
            keys[item] = AccessKey{i, KeyOfSlot(slot)};
            break;
        }
    }
    return keys;
}

std::size_t Served(const std::vector<AccessKey>& keys) {
    return static_cast<std::size_t>(
        std::count_if(keys.begin(), keys.end(), [](const AccessKey& k) { return k.Has(); }));
}

}  // namespace

std::vector<AccessKey> AutomaticAccessKeys(std::span<const std::string_view> captions) {
    std::vector<std::size_t> order(captions.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;

    std::vector<AccessKey> keys = Pass(captions, order);
    std::vector<AccessKey> best = keys;
    // Each further pass puts the items the last one left out first, in menu order. Once the
    // order repeats, every later pass would repeat too; there are at most as many useful
    // passes as items.
    for (std::size_t pass = 1; pass < captions.size() && Served(keys) < captions.size(); ++pass) {
        std::vector<std::size_t> next;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (!keys[i].Has()) next.push_back(i);
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i].Has()) next.push_back(i);
        if (next == order) break;
        order = std::move(next);
        keys = Pass(captions, order);
        if (Served(keys) > Served(best)) best = keys;
    }
    return best;
}

std::string MarkAccessKey(std::string_view caption, const AccessKey& key) {
    std::string text;
    text.reserve(caption.size() + 4);
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (i == key.offset) text += '&';
        if (caption[i] == '&') text += '&';
        text += caption[i];
    }
    return text;
}

}  // namespace tsifromer
