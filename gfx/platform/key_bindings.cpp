// The key table: which of the backend's keys and buttons press which of the
// game's keys. The backend names its keys and gives its defaults
// (gfx/platform/backend.h); the rules of BindControls (gfx/platform/platform.h)
// are kept here, once for every backend.
//
// The table is written by the game's thread before the window opens and read
// afterwards by the backend on its event thread, which the thread's start
// orders after the writes; nothing changes it while a window is open.
#include <algorithm>
#include <mutex>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"

namespace {

constexpr int DeviceCount = 2;

struct KeyTable {
    bool set = false;                      // holds the defaults or a binding
    uint8_t scancode[MaxControlIds] = {};  // per id: the game key, 0 for none
    int order[MaxControlIds] = {};         // ids in the order they were bound
    int count = 0;
};
KeyTable Tables[DeviceCount];
std::once_flag DefaultsBound[DeviceCount];  // the first use binds the defaults, once

void Bind(KeyTable& table, int id, int scancode) {
    if (table.scancode[id] != 0) {  // moves: drop it from its place in the order
        std::remove(table.order, table.order + table.count, id);
        --table.count;
    }
    table.scancode[id] = uint8_t(scancode);
    table.order[table.count++] = id;
}

void BindDefaults(KeyTable& table, ControlDevice device, int scancode) {
    int count = 0;
    const ControlDefault* defaults = BackendDefaultControls(device, &count);
    for (int i = 0; i < count; ++i) {
        if (scancode < 0 || defaults[i].scancode == scancode)
            Bind(table, defaults[i].id, defaults[i].scancode);
    }
}

// The device's table, with the defaults bound on its first use (from either
// thread: a program that binds nothing never writes it after that).
KeyTable& TableOf(ControlDevice device) {
    const int index = device == ControlButtons ? 1 : 0;
    std::call_once(DefaultsBound[index], [&] {
        if (!Tables[index].set) BindDefaults(Tables[index], device, -1);
        Tables[index].set = true;
    });
    return Tables[index];
}

bool HasKey(const KeyTable& table, int scancode) {
    return std::any_of(table.order, table.order + table.count,
                       [&](int id) { return table.scancode[id] == scancode; });
}

std::string ActionOf(const std::vector<ControlRequest>& requests, int scancode) {
    for (const ControlRequest& request : requests)
        if (request.scancode == scancode) return request.action;
    return "another control";
}

}  // namespace

std::vector<std::string> BindControls(ControlDevice device,
                                      const std::vector<ControlRequest>& requests) {
    std::vector<std::string> problems;
    KeyTable& table = TableOf(device);
    table = KeyTable();
    table.set = true;
    // Per request, its last line so far, or -1: a request left with no key
    // says so on that line rather than on one more.
    std::vector<int> lastLine(requests.size(), -1);
    const char* kind = device == ControlButtons ? "button" : "key";
    // The named requests first, in order; then the defaults of the game keys
    // no request names, where no named request took them.
    std::vector<int> unnamed;
    for (size_t r = 0; r < requests.size(); ++r) {
        const ControlRequest& request = requests[r];
        if (!request.named) {
            unnamed.push_back(request.scancode);
            continue;
        }
        for (const std::string& name : request.names) {
            const int id = BackendControlId(device, name);
            if (id < 0 || id >= MaxControlIds) {
                lastLine[r] = int(problems.size());
                problems.push_back("no " + std::string(kind) + " is called \"" + name + "\" (for " +
                                   request.action + ")");
            } else if (table.scancode[id] != 0 && table.scancode[id] != request.scancode) {
                lastLine[r] = int(problems.size());
                problems.push_back(std::string(kind) + " \"" + name + "\" is bound to " +
                                   ActionOf(requests, table.scancode[id]) + " already; " +
                                   request.action + " does not get it");
            } else if (table.scancode[id] == 0) {
                Bind(table, id, request.scancode);
            }
        }
    }
    int count = 0;
    const ControlDefault* defaults = BackendDefaultControls(device, &count);
    for (int i = 0; i < count; ++i) {
        const ControlDefault& fallback = defaults[i];
        const bool keepsDefaults =
            std::find(unnamed.begin(), unnamed.end(), fallback.scancode) != unnamed.end() ||
            std::none_of(requests.begin(), requests.end(), [&](const ControlRequest& request) {
                return request.scancode == fallback.scancode;
            });
        if (keepsDefaults && table.scancode[fallback.id] == 0)
            Bind(table, fallback.id, fallback.scancode);
    }
    // A game key with no key at all gets its defaults back, from whichever
    // request holds them (a game key without defaults, such as full screen on
    // a pad, may stay without). A key only ever moves to the game key whose default
    // it is, and from then on stays there, so one pass per game key ends it.
    for (size_t round = 0; round <= requests.size(); ++round) {
        bool moved = false;
        for (size_t r = 0; r < requests.size(); ++r) {
            const ControlRequest& request = requests[r];
            const bool hasDefault = std::any_of(
                defaults, defaults + count,
                [&](const ControlDefault& d) { return d.scancode == request.scancode; });
            if (!hasDefault || HasKey(table, request.scancode)) continue;  // none is needed
            std::string keeps = request.action + " keeps its default";
            for (int i = 0; i < count; ++i) {
                const int holder = table.scancode[defaults[i].id];
                if (defaults[i].scancode == request.scancode && holder != 0)
                    keeps += ", taking " + std::string(kind) + " \"" +
                             BackendControlName(device, defaults[i].id) + "\" from " +
                             ActionOf(requests, holder);
            }
            if (lastLine[r] >= 0)
                problems[size_t(lastLine[r])] += "; " + keeps;
            else
                problems.push_back(request.action + " has no " + kind + " left; " + keeps);
            lastLine[r] = -1;
            BindDefaults(table, device, request.scancode);
            moved = true;
        }
        if (!moved) break;
    }
    return problems;
}

std::vector<std::string> BoundControlNames(ControlDevice device, int scancode) {
    const KeyTable& table = TableOf(device);
    std::vector<std::string> names;
    for (int i = 0; i < table.count; ++i) {
        const int id = table.order[i];
        if (table.scancode[id] == scancode) names.push_back(BackendControlName(device, id));
    }
    return names;
}

int BoundScancode(ControlDevice device, int id) {
    if (id < 0 || id >= MaxControlIds) return 0;
    return TableOf(device).scancode[id];
}

bool GamepadConnected() {
    return BackendGamepadConnected();
}
