// The board library on Linux's own GPIO drivers: the Super I/O's banks as
// the kernel's GPIO chips, driven through the GPIO character device, and
// the firmware's texts from the kernel's DMI attributes.
#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "boardgpio/lines.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "report/notice.h"
#include "run/tovcore.h"
#include "settings/settings.h"

namespace {

// The consumer name the kernel shows for the lines we hold (gpioinfo).
const char kConsumer[] = "gpiocheck";
// Names the chips where the default rule does not fit, beside the program.
const char kProfileName[] = "TovCoreGpio.ini";
const char kDmiDirectory[] = "/sys/class/dmi/id/";
const char kDefaultLabel[] = "gpio-f7188x-";
// There while the Fintek driver's module is loaded.
const char kFintekModule[] = "/sys/module/gpio_f7188x";
const int32_t kBitsPerBank = 8;
// Pins are numbered bank * 10 + bit, as the manuals write GPIO74.
const uint32_t kPinsPerBank = 10;
const int32_t kMaxBanks = 100;
const size_t kMaxChips = 256;
// Each line is held once, and no more lines than the banks have are named.
const size_t kMaxHeld = static_cast<size_t>(kMaxBanks) * kBitsPerBank;
const size_t kTextCapacity = 256;

// A bank of eight pins: lines `first` to `first + count - 1` of a chip.
struct Bank {
  LinesChip* chip;  // null: no chip has this bank
  uint32_t first;
  uint32_t count;
  bool ambiguous;  // named by more than one chip: names no line
};

struct Held {
  LinesChip* chip;
  uint32_t offset;
  bool output;
};

// A line by the chip's place among those opened, which holds for a start.
struct LineRef {
  size_t chip;
  uint32_t offset;
};

// A bank as a profile names it: lines `first` on of the chip labelled so.
struct NamedBank {
  int32_t bank;
  uint32_t first;
  char label[kProfileShownLength + 1];
};

// The rule in force for the start: the Fintek driver's labels, or the banks
// a profile names.
struct Rule {
  bool profile;
  char path[kPlatformPathCapacity];  // the profile's, whether or not it is there
  NamedBank banks[kMaxBanks];
  int32_t bankCount;
};

struct Library {
  bool initialized;
  int32_t lastError;
  LinesChip* chips[kMaxChips];  // every chip opened, closed at the end
  size_t chipCount;
  Bank banks[kMaxBanks];
  Held held[kMaxHeld];
  size_t heldCount;
  // Lines whose holder was named on standard error since the start.
  LineRef named[kMaxHeld];
  size_t namedCount;
};

Library g_library;

bool Fail(int32_t code) {
  g_library.lastError = code;
  return false;
}

bool Succeed() {
  g_library.lastError = ERRLIB_SUCCESS;
  return true;
}

// The library's own lines on standard error, as the program's are shown:
// whatever came from outside (a label, a holder's name, a folder's) shown,
// never obeyed.
const char kName[] = "libTovCore.so";

// --- Which chip holds which bank ---

// A number of one to `digits` decimal digits and nothing else; -1 otherwise.
int32_t DecimalNumber(const char* text, size_t digits) {
  if (text[0] == '\0' || strlen(text) > digits) return -1;
  int32_t number = 0;
  for (const char* at = text; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') return -1;
    number = number * 10 + (*at - '0');
  }
  return number;
}

// A bank number, below kMaxBanks.
int32_t BankNumber(const char* text) { return DecimalNumber(text, 2); }

// The number in a label of the Fintek driver's, gpio-f7188x-N; -1 for any
// other label.
int32_t DefaultLabelIndex(const char* label) {
  if (strncmp(label, kDefaultLabel, sizeof kDefaultLabel - 1) != 0) return -1;
  return BankNumber(label + sizeof kDefaultLabel - 1);
}

void NameBank(int32_t bank, LinesChip* chip, uint32_t first) {
  Bank& slot = g_library.banks[bank];
  slot.chip = chip;
  slot.first = first;
  const uint32_t lines = LinesCount(chip);
  const uint32_t left = first < lines ? lines - first : 0;
  slot.count = left < static_cast<uint32_t>(kBitsPerBank) ? left : static_cast<uint32_t>(kBitsPerBank);
}

// The Fintek/Nuvoton driver labels its chips gpio-f7188x-0, -1, ... in the
// order of its bank table. For most Super I/Os the label's number is the
// bank's; the F81804 has banks 0, 1, 2, 5, 6, 7 and 9, labelled -0 to -6,
// and is told apart by its seven chips of eight lines each.
void NameDefaultBanks() {
  LinesChip* byIndex[kMaxBanks] = {};
  bool ambiguous[kMaxBanks] = {};
  int32_t indexCount = 0;
  bool allEight = true;
  for (size_t i = 0; i < g_library.chipCount; ++i) {
    LinesChip* chip = g_library.chips[i];
    const int32_t index = DefaultLabelIndex(LinesLabel(chip));
    if (index < 0) continue;
    // Two chips of one label: neither is known to be the bank.
    if (byIndex[index] != nullptr) ambiguous[index] = true;
    byIndex[index] = chip;
    if (index + 1 > indexCount) indexCount = index + 1;
    if (LinesCount(chip) != static_cast<uint32_t>(kBitsPerBank)) allEight = false;
  }
  static const int32_t kF81804Banks[] = {0, 1, 2, 5, 6, 7, 9};
  const int32_t layout = static_cast<int32_t>(sizeof kF81804Banks / sizeof kF81804Banks[0]);
  bool f81804 = indexCount == layout && allEight;
  for (int32_t index = 0; index < indexCount; ++index) f81804 = f81804 && byIndex[index] != nullptr;
  for (int32_t index = 0; index < indexCount; ++index) {
    if (byIndex[index] == nullptr) continue;
    const int32_t bank = f81804 ? kF81804Banks[index] : index;
    NameBank(bank, byIndex[index], 0);
    g_library.banks[bank].ambiguous = ambiguous[index];
  }
}

LinesChip* ChipLabelled(const char* label) {
  for (size_t i = 0; i < g_library.chipCount; ++i) {
    if (strcmp(LinesLabel(g_library.chips[i]), label) == 0) return g_library.chips[i];
  }
  return nullptr;
}

bool LabelIsUnique(const char* label) {
  size_t count = 0;
  for (size_t i = 0; i < g_library.chipCount; ++i) {
    if (strcmp(LinesLabel(g_library.chips[i]), label) == 0) ++count;
  }
  return count == 1;
}

// [BANKS] 7=label or 7=label:first, one key a bank: the bank's bits are
// the chip's lines from `first` on.
void ParseProfile(const char* data, size_t size, Rule* rule) {
  for (int32_t bank = 0; bank < kMaxBanks; ++bank) {
    char key[8];
    NamedBank& named = rule->banks[rule->bankCount];
    snprintf(key, sizeof key, "%d", static_cast<int>(bank));
    if (!ProfileFindValue(data, size, "BANKS", key, named.label, sizeof named.label)) continue;
    named.bank = bank;
    named.first = 0;
    char* colon = strrchr(named.label, ':');
    if (colon != nullptr) {
      const int32_t number = DecimalNumber(colon + 1, 4);
      if (number < 0) continue;
      named.first = static_cast<uint32_t>(number);
      *colon = '\0';
    }
    ++rule->bankCount;
  }
}

void NameProfileBanks(const Rule& rule) {
  for (int32_t i = 0; i < rule.bankCount; ++i) {
    const NamedBank& named = rule.banks[i];
    LinesChip* chip = ChipLabelled(named.label);
    if (chip == nullptr) continue;
    NameBank(named.bank, chip, named.first);
    if (!LabelIsUnique(named.label)) g_library.banks[named.bank].ambiguous = true;
  }
}

// The library's line on standard error when its profile cannot be had,
// naming the file the user edits, not a link beside the program.
int32_t ProfileFailure(const char* path, const char* reason) {
  char shown[kPlatformPathCapacity];
  PlatformResolvedPath(path, shown, sizeof shown);
  PrintNoticeAs(kName, "cannot read %s: %s", shown, reason);
  return ERRLIB_LIB_INIT_FAIL;
}

// The rule from the profile beside the program, or the default rule when
// there is no such file. ERRLIB_LIB_INIT_FAIL when the profile is there but
// cannot be read whole: the default rule may name other lines than the
// profile meant, so only a missing profile lets it apply.
int32_t ReadRule(Rule* rule) {
  if (!PathBesideExecutable(kProfileName, rule->path, sizeof rule->path)) {
    return ProfileFailure(kProfileName, "the program's own path cannot be had");
  }
  char* data = nullptr;
  size_t size = 0;
  if (PlatformReadFile(rule->path, kProfileFileLimit, &data, &size)) {
    rule->profile = true;
    ParseProfile(data, size, rule);
    free(data);
    return ERRLIB_SUCCESS;
  }
  if (errno == ENOENT) return ERRLIB_SUCCESS;
  if (errno != EFBIG) return ProfileFailure(rule->path, strerror(errno));
  char reason[48];
  snprintf(reason, sizeof reason, "larger than %zu bytes", kProfileFileLimit);
  return ProfileFailure(rule->path, reason);
}

bool AnyBank() {
  for (const Bank& bank : g_library.banks) {
    if (bank.chip != nullptr) return true;
  }
  return false;
}

// --- Saying what the start lacks ---

// Appends to a line being built; what does not fit is cut.
void Append(char* line, size_t capacity, const char* text) {
  const size_t used = strlen(line);
  if (used + 1 < capacity) snprintf(line + used, capacity - used, "%s", text);
}

bool LabelNamedEarlier(const Rule& rule, int32_t index) {
  for (int32_t i = 0; i < index; ++i) {
    if (strcmp(rule.banks[i].label, rule.banks[index].label) == 0) return true;
  }
  return false;
}

// The labels a profile's banks name, each once: "a", "a or b", "a, b or c".
void AppendProfileLabels(const Rule& rule, char* line, size_t capacity) {
  int32_t distinct = 0;
  for (int32_t i = 0; i < rule.bankCount; ++i) distinct += LabelNamedEarlier(rule, i) ? 0 : 1;
  int32_t shown = 0;
  for (int32_t i = 0; i < rule.bankCount; ++i) {
    if (LabelNamedEarlier(rule, i)) continue;
    if (shown > 0) Append(line, capacity, shown + 1 == distinct ? " or " : ", ");
    char label[kProfileShownLength + 1];
    ShowableText(rule.banks[i].label, label, sizeof label);
    Append(line, capacity, label);
    ++shown;
  }
}

// The one line for a start that found no chip the rule names: the labels
// looked for, whether the Fintek driver is loaded (Debian's gpio-f7188x has
// no modalias, so nothing loads it by itself), and what to do.
void ReportNoChip(const Rule& rule) {
  char line[kMaxBanks * (kProfileShownLength + 4) + kPlatformPathCapacity + 512] = "";
  const size_t capacity = sizeof line;
  char path[kPlatformPathCapacity];
  PlatformResolvedPath(rule.path, path, sizeof path);
  if (!rule.profile) {
    Append(line, capacity, "no GPIO chip is labelled gpio-f7188x-N (the Fintek driver's banks)");
  } else if (rule.bankCount == 0) {
    Append(line, capacity, "no GPIO chip is named in [BANKS] of ");
    Append(line, capacity, path);
  } else {
    Append(line, capacity, "no GPIO chip is labelled ");
    AppendProfileLabels(rule, line, capacity);
    Append(line, capacity, " (the banks in ");
    Append(line, capacity, path);
    Append(line, capacity, ")");
  }
  const bool loaded = access(kFintekModule, F_OK) == 0;
  if (!loaded) {
    Append(line, capacity, ", and the module gpio-f7188x is not loaded: ");
    Append(line,
           capacity,
           rule.profile ? "load the chips' driver with \"sudo modprobe\" (gpio-f7188x for a Fintek Super I/O's banks), "
                          "and at every boot with a file in /etc/modules-load.d/ that names it; \"gpiodetect\" lists "
                          "the chips there are"
                        : "load it with \"sudo modprobe gpio-f7188x\", and at every boot with a file in "
                          "/etc/modules-load.d/ that names it (\"echo gpio-f7188x | sudo tee "
                          "/etc/modules-load.d/gpio-f7188x.conf\")");
  } else {
    Append(line, capacity, ", though the module gpio-f7188x is loaded: ");
    Append(line,
           capacity,
           rule.profile ? "\"gpiodetect\" lists the chips there are, whose labels the profile must name"
                        : "\"sudo dmesg\" may say why it made no chip, and \"gpiodetect\" lists the chips there "
                          "are, for a profile TovCoreGpio.ini to name");
  }
  PrintNoticeAs(kName, "%s", line);
}

// --- Opening the chips ---

bool IsChipName(const char* name) {
  if (strncmp(name, "gpiochip", 8) != 0 || name[8] == '\0') return false;
  for (const char* at = name + 8; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') return false;
  }
  return true;
}

void CloseAll() {
  for (size_t i = 0; i < g_library.chipCount; ++i) LinesClose(g_library.chips[i]);
  g_library.chipCount = 0;
  g_library.heldCount = 0;
  g_library.namedCount = 0;
  memset(g_library.banks, 0, sizeof g_library.banks);
}

// Whether a chip of this label can hold a bank of the rule.
bool RuleNamesLabel(const Rule& rule, const char* label) {
  if (!rule.profile) return DefaultLabelIndex(label) >= 0;
  for (int32_t i = 0; i < rule.bankCount; ++i) {
    if (strcmp(rule.banks[i].label, label) == 0) return true;
  }
  return false;
}

// The device above gpiochipN in sysfs (/sys/devices/platform/gpio-f7188x for
// each of the Fintek driver's banks); false when sysfs does not show it.
bool ChipParent(const char* name, char (&parent)[PATH_MAX]) {
  char link[sizeof "/sys/bus/gpio/devices/" + sizeof(dirent::d_name)];
  snprintf(link, sizeof link, "/sys/bus/gpio/devices/%s", name);
  if (realpath(link, parent) == nullptr) return false;
  char* slash = strrchr(parent, '/');
  if (slash == nullptr || slash == parent) return false;
  *slash = '\0';
  return true;
}

// How many GPIO chips sit under the parent device.
size_t ChipsUnder(const char* parent) {
  DIR* bus = opendir("/sys/bus/gpio/devices");
  if (bus == nullptr) return 0;
  size_t count = 0;
  for (const dirent* entry = readdir(bus); entry != nullptr; entry = readdir(bus)) {
    char other[PATH_MAX];
    if (IsChipName(entry->d_name) && ChipParent(entry->d_name, other) && strcmp(other, parent) == 0) ++count;
  }
  closedir(bus);
  return count;
}

// A legacy class entry's label when it belongs to the parent device.
bool LabelUnder(const char* entry, const char* parent, char* label, size_t capacity) {
  char path[sizeof "/sys/class/gpio//device" + sizeof(dirent::d_name)];
  snprintf(path, sizeof path, "/sys/class/gpio/%s/device", entry);
  char device[PATH_MAX];
  if (realpath(path, device) == nullptr || strcmp(device, parent) != 0) return false;
  snprintf(path, sizeof path, "/sys/class/gpio/%s/label", entry);
  FILE* file = fopen(path, "rb");
  if (file == nullptr) return false;
  const size_t used = fread(label, 1, capacity - 1, file);
  fclose(file);
  label[used] = '\0';
  if (used > 0 && label[used - 1] == '\n') label[used - 1] = '\0';
  return true;
}

enum Kinship { kKinshipUnknown, kKinshipNoBank, kKinshipBank };

// Whether the chips under a parent device can hold a bank of the rule, by
// the labels of the legacy class (/sys/class/gpio/gpiochipBASE/label), which
// sit under the same parent and are read without opening a device. A bank's
// label makes the parent the Super I/O's, all of whose chips are opened; no
// such label counts only when every chip of the parent shows its label.
Kinship ParentKinship(const char* parent, const Rule& rule) {
  DIR* legacy = opendir("/sys/class/gpio");
  if (legacy == nullptr) return kKinshipUnknown;
  size_t labels = 0;
  bool bank = false;
  for (const dirent* entry = readdir(legacy); entry != nullptr; entry = readdir(legacy)) {
    char label[kTextCapacity];
    if (!IsChipName(entry->d_name) || !LabelUnder(entry->d_name, parent, label, sizeof label)) continue;
    // As the character device gives it, and the chips are told apart by:
    // cut to its 31 bytes.
    label[kLinesNameCapacity - 1] = '\0';
    ++labels;
    bank = bank || RuleNamesLabel(rule, label);
  }
  closedir(legacy);
  if (bank) return kKinshipBank;
  return labels > 0 && labels == ChipsUnder(parent) ? kKinshipNoBank : kKinshipUnknown;
}

// Opens the chips that can hold a bank of the rule: a label can only be read
// from an open chip, and sysfs rules out the others without opening them.
// Where it cannot, the chip is opened too, so that no chip is guessed away.
// The error code when one cannot be opened, 0 otherwise.
int32_t OpenChips(const Rule& rule) {
  // No /dev to read: no chip, which the start then reports.
  DIR* dev = opendir("/dev");
  if (dev == nullptr) return ERRLIB_SUCCESS;
  int32_t error = ERRLIB_SUCCESS;
  for (const dirent* entry = readdir(dev); entry != nullptr; entry = readdir(dev)) {
    if (!IsChipName(entry->d_name)) continue;
    if (g_library.chipCount == kMaxChips) break;
    char parent[PATH_MAX];
    if (ChipParent(entry->d_name, parent) && ParentKinship(parent, rule) == kKinshipNoBank) continue;
    char path[sizeof "/dev/" + sizeof entry->d_name];
    snprintf(path, sizeof path, "/dev/%s", entry->d_name);
    LinesChip* chip = LinesOpen(path);
    if (chip == nullptr) {
      // The one line the library writes: which device, and why.
      PrintNoticeAs(kName, "cannot open %s: %s", path, strerror(errno));
      error = ERRLIB_LIB_INIT_FAIL;
      break;
    }
    g_library.chips[g_library.chipCount++] = chip;
  }
  closedir(dev);
  return error;
}

// --- Pins ---

// The bank and line of a pin; null when no rule names one.
// A negative pin, taken as unsigned, lies far beyond the last bank.
const Bank* PinLine(int32_t pin, uint32_t* offset) {
  const auto number = static_cast<uint32_t>(pin);
  const uint32_t bank = number / kPinsPerBank;
  const uint32_t bit = number % kPinsPerBank;
  if (bank >= static_cast<uint32_t>(kMaxBanks)) return nullptr;
  const Bank& slot = g_library.banks[bank];
  if (slot.chip == nullptr || slot.ambiguous || bit >= slot.count) return nullptr;
  *offset = slot.first + bit;
  return &slot;
}

Held* FindHeld(const LinesChip* chip, uint32_t offset) {
  for (size_t i = 0; i < g_library.heldCount; ++i) {
    if (g_library.held[i].chip == chip && g_library.held[i].offset == offset) return &g_library.held[i];
  }
  return nullptr;
}

int32_t StateOf(bool output, int value) {
  if (output) return value != 0 ? ESCORE_GPIO_OUTPUT_HIGH : ESCORE_GPIO_OUTPUT_LOW;
  return value != 0 ? ESCORE_GPIO_INPUT_HIGH : ESCORE_GPIO_INPUT_LOW;
}

size_t ChipIndex(const LinesChip* chip) {
  size_t index = 0;
  while (index < g_library.chipCount && g_library.chips[index] != chip) ++index;
  return index;
}

bool HolderNamed(LineRef line) {
  for (size_t i = 0; i < g_library.namedCount; ++i) {
    if (g_library.named[i].chip == line.chip && g_library.named[i].offset == line.offset) return true;
  }
  return false;
}

// Who holds a line the kernel refused us, as it reports them: once a line
// from the start, however often the pin is asked for.
void NameHolder(int32_t pin, const LinesChip* chip, uint32_t offset) {
  const LineRef line{ChipIndex(chip), offset};
  if (HolderNamed(line) || g_library.namedCount == kMaxHeld) return;
  g_library.named[g_library.namedCount++] = line;
  LinesInfo info{};
  const bool named = LinesQuery(chip, offset, &info) && info.consumer[0] != '\0';
  PrintNoticeAs(kName,
                "pin %d, line %u of %s (%s), is held by %s%s%s; the library leaves it alone",
                static_cast<int>(pin),
                static_cast<unsigned>(offset),
                LinesLabel(chip),
                LinesPath(chip),
                named ? "\"" : "",
                named ? info.consumer : "a holder the kernel does not name",
                named ? "\"" : "");
}

// A refusal of the kernel's: another holder, or anything else.
int32_t RequestError(int error) { return error == EBUSY ? ERRLIB_THREAD_LOCKED : ERRLIB_API_CURRENT_UNSUPPORT; }

// The refusal of a request for a pin's line, the holder named when there is one.
bool FailRequest(int32_t pin, const LinesChip* chip, uint32_t offset) {
  const int error = errno;
  if (error == EBUSY) NameHolder(pin, chip, offset);
  return Fail(RequestError(error));
}

// --- The firmware's texts ---

// A DMI attribute without its line feed and trailing blanks; false when the
// machine has no such attribute or it is empty.
bool ReadDmi(const char* name, char* text, size_t capacity) {
  char path[64];
  snprintf(path, sizeof path, "%s%s", kDmiDirectory, name);
  FILE* file = fopen(path, "rb");
  if (file == nullptr) return false;
  const size_t used = fread(text, 1, capacity - 1, file);
  fclose(file);
  size_t end = used;
  while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  text[end] = '\0';
  return end > 0;
}

bool AnswerText(const char* text, char* buffer, uint32_t* length) {
  const auto textLength = static_cast<uint32_t>(strlen(text));
  if (buffer == nullptr) {
    *length = textLength;
    return Succeed();
  }
  if (*length < textLength) return Fail(ERRLIB_ARRAY_LENGTH_INSUFFICIENT);
  memcpy(buffer, text, textLength);
  if (*length > textLength) buffer[textLength] = '\0';
  return Succeed();
}

// Without DMI the firmware's texts cannot be had on this machine: the
// operation exists, the machine does not support it.
bool AnswerDmi(const char* first, const char* second, char* buffer, uint32_t* length) {
  if (!g_library.initialized) return Fail(ERRLIB_DLL_NOT_INIT);
  if (length == nullptr) return Fail(ERRLIB_INVALID_PARAMETER);
  char text[kTextCapacity];
  if (!ReadDmi(first, text, sizeof text) && (second == nullptr || !ReadDmi(second, text, sizeof text))) {
    if (buffer == nullptr) *length = 0;
    return Fail(ERRLIB_API_CURRENT_UNSUPPORT);
  }
  return AnswerText(text, buffer, length);
}

}  // namespace

extern "C" {

TOVCORE_EXPORT bool TovLibDllGetVersion(int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4) {
  if (v1 == nullptr || v2 == nullptr || v3 == nullptr || v4 == nullptr) return Fail(ERRLIB_INVALID_PARAMETER);
  *v1 = BOARDGPIO_VERSION_MAJOR;
  *v2 = BOARDGPIO_VERSION_MINOR;
  *v3 = BOARDGPIO_VERSION_PATCH;
  *v4 = BOARDGPIO_VERSION_TWEAK;
  return Succeed();
}

TOVCORE_EXPORT bool TovLibDllInit(void) {
  if (g_library.initialized) return Succeed();
  static Rule rule;
  rule = Rule{};
  int32_t error = ReadRule(&rule);
  if (error == ERRLIB_SUCCESS) error = OpenChips(rule);
  if (error != ERRLIB_SUCCESS) {
    CloseAll();
    return Fail(error);
  }
  if (rule.profile) {
    NameProfileBanks(rule);
  } else {
    NameDefaultBanks();
  }
  if (!AnyBank()) {
    ReportNoChip(rule);
    CloseAll();
    return Fail(ERRLIB_PLATFORM_UNSUPPORT);
  }
  g_library.initialized = true;
  return Succeed();
}

TOVCORE_EXPORT int32_t TovLibDllGetLastError(void) { return g_library.lastError; }

TOVCORE_EXPORT bool TovLibGetBIOSVersion(char* buffer, uint32_t* length) {
  return AnswerDmi("bios_version", nullptr, buffer, length);
}

TOVCORE_EXPORT bool TovLibGetPlatformName(char* buffer, uint32_t* length) {
  return AnswerDmi("board_name", "product_name", buffer, length);
}

TOVCORE_EXPORT bool TovLibGetSioGpioValue(int32_t gpio, GpioStatus* status) {
  if (!g_library.initialized) return Fail(ERRLIB_DLL_NOT_INIT);
  if (status == nullptr) return Fail(ERRLIB_INVALID_PARAMETER);
  status->reserved = static_cast<uint32_t>(gpio);
  uint32_t offset = 0;
  const Bank* bank = PinLine(gpio, &offset);
  if (bank == nullptr) {
    status->state = ESCORE_GPIO_NOT_GPIO;
    return Fail(ERRLIB_INVALID_ID);
  }
  // Whenever the kernel gives no value, the pin reads as one not to be used.
  status->state = ESCORE_GPIO_DISABLED;
  const Held* held = FindHeld(bank->chip, offset);
  if (held != nullptr) {
    const int value = LinesHeldValue(bank->chip, offset);
    if (value < 0) return Fail(ERRLIB_API_CURRENT_UNSUPPORT);
    status->state = StateOf(held->output, value);
    return Succeed();
  }
  LinesInfo info{};
  if (!LinesQuery(bank->chip, offset, &info)) return Fail(ERRLIB_API_CURRENT_UNSUPPORT);
  // The kernel refuses a line that someone else holds, and it stays as it is.
  const int value = LinesPeek(bank->chip, offset, kConsumer);
  if (value < 0) return FailRequest(gpio, bank->chip, offset);
  status->state = StateOf(info.output, value);
  return Succeed();
}

TOVCORE_EXPORT bool TovLibSetSioGpioValue(int32_t gpio, int32_t state) {
  if (!g_library.initialized) return Fail(ERRLIB_DLL_NOT_INIT);
  uint32_t offset = 0;
  const Bank* bank = PinLine(gpio, &offset);
  if (bank == nullptr) return Fail(ERRLIB_INVALID_ID);
  const bool output = state == ESCORE_GPIO_OUTPUT_LOW || state == ESCORE_GPIO_OUTPUT_HIGH;
  if (!output && state != ESCORE_GPIO_INPUT_LOW && state != ESCORE_GPIO_INPUT_HIGH) {
    return Fail(ERRLIB_INVALID_PARAMETER);
  }
  const int value = state == ESCORE_GPIO_OUTPUT_HIGH ? 1 : 0;
  Held* held = FindHeld(bank->chip, offset);
  if (held != nullptr) {
    const int result = output && held->output ? LinesDrive(bank->chip, offset, value)
                                              : LinesReconfigure(bank->chip, offset, output, value);
    if (result != 0) return Fail(RequestError(errno));
    held->output = output;
    return Succeed();
  }
  if (LinesRequest(bank->chip, offset, kConsumer, output, value) != 0) return FailRequest(gpio, bank->chip, offset);
  // Held until the library is released, so the pin stays driven.
  g_library.held[g_library.heldCount++] = Held{bank->chip, offset, output};
  return Succeed();
}

TOVCORE_EXPORT bool TovLibDllUnInit(void) {
  CloseAll();
  g_library.initialized = false;
  return Succeed();
}

}  // extern "C"
