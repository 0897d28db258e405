/*
 * Finds which family devices answer and picks one from the word a user gives. find_devices walks
 * the family table, builds each family's device and keeps the ones that open, numbering them from
 * 1 in table order. choose_device then resolves an empty choice, a family word matched through
 * comparable, or a list number. On failure it fills an exit code and a message, using
 * access_refused_message to tell a permission problem from an absent device and device_lines to
 * list what is present.
 */
#include "device_choice.h"

#include <algorithm>
#include <cctype>

#include "device_session.h"
#include "permission_probe.h"

namespace vortelinctl {

namespace {

// Folds a word for matching by dropping '-', '_' and ' ' and lowercasing the rest, so
// "Corvix-Driver", "corvix_driver" and "corvixdriver" all become "corvixdriver"; the cast to
// unsigned char keeps tolower defined for bytes above 127.
std::string comparable(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '-' || c == '_' || c == ' ') continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

std::string access_refused_message() {
    // With a virtual bus selected, hidraw permissions do not explain a missing device, so no
    // message is built.
    if (!quollctl::virtual_bus_directory().empty()) return {};
    std::vector<std::string> denied;
    for (const halvaneit::FamilyRow& row : halvaneit::kFamilies) {
        for (std::string& node : quollctl::denied_hidraw_nodes(row.vendorId, row.productId, "/sys/class/hidraw",
                                                                "/dev", quollctl::open_node_read_write)) {
            // The same node may come back for more than one family row; it is kept once, in
            // first-seen order.
            if (std::find(denied.begin(), denied.end(), node) == denied.end()) denied.push_back(node);
        }
    }
    return denied.empty() ? std::string() : quollctl::permission_message(denied);
}

std::vector<FoundDevice> find_devices(const shell::DeviceApi& api) {
    std::vector<FoundDevice> found;
    for (const halvaneit::FamilyRow& row : halvaneit::kFamilies) {
        auto device = make_family_device(api, row);
        if (device && device->open()) {
            // The number is the count kept so far plus one, so numbers run 1, 2, 3 without gaps
            // even when a family in between does not open; a device that fails to open is dropped
            // here.
            found.push_back({static_cast<int>(found.size()) + 1, std::move(device)});
        }
    }
    return found;
}

const halvaneit::FamilyRow* family_named(const std::string& word) {
    const std::string wanted = comparable(word);
    for (const halvaneit::FamilyRow& row : halvaneit::kFamilies) {
        // The first row whose folded name or folded suffix equals the folded word wins.
        if (comparable(row.name) == wanted || comparable(row.suffix) == wanted) return &row;
    }
    return nullptr;
}

std::string device_lines(const std::vector<FoundDevice>& found) {
    std::string text;
    for (const FoundDevice& f : found) {
        text += "  " + std::to_string(f.index) + "  " + std::string(f.device->row().name) + "  " +
                quollctl::id_pair(f.device->row().vendorId, f.device->row().productId) + "\n";
    }
    return text;
}

FoundDevice* choose_device(std::vector<FoundDevice>& found, const std::string& choice, int& code,
                           std::string& error) {
    // With no choice, exactly one device is taken, none is a device error, and several is a usage
    // error that lists them.
    if (choice.empty()) {
        if (found.size() == 1) return &found.front();
        if (found.empty()) {
            code = kDevice;
            // A device present but closed to this user is not "no device".
            error = access_refused_message();
            if (error.empty()) {
                const std::string bus = quollctl::virtual_bus_directory();
                error = bus.empty() ? "no device found" : "no device found on the virtual bus in " + bus;
            }
            return nullptr;
        }
        code = kUsage;
        error = std::to_string(found.size()) +
                " devices are present; name one by family or number:\n" + device_lines(found);
        return nullptr;
    }
    const halvaneit::FamilyRow* row = family_named(choice);
    for (FoundDevice& f : found) {
        // A family word selects by row identity; any other word must equal a number's decimal text
        // exactly, so "01" does not pick device 1.
        if (row ? &f.device->row() == row : std::to_string(f.index) == choice) return &f;
    }
    // A valid family word whose device is absent is a device error, not a usage error.
    if (row) {
        code = kDevice;
        error = "no " + std::string(row->name) + " device found";
        return nullptr;
    }
    code = kUsage;
    error = "no device \"" + choice + "\": name a family (Plenn, Corvix, Corvix-driver, Quoll, "
            "Tarsel, Vimbra) or a number from 'vortelinctl list'";
    if (!found.empty()) error += ":\n" + device_lines(found);
    return nullptr;
}

}  // namespace vortelinctl
