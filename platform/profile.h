// A reader for profile files (bracketed sections of key=value lines) that
// follows the Windows profile reader's rules, so that one settings file
// means the same on every system. It works on bytes already read, in the
// caller's buffers.
#ifndef GPIOCHECK_PLATFORM_PROFILE_H
#define GPIOCHECK_PLATFORM_PROFILE_H

#include <stddef.h>
#include <stdint.h>

// How much of a value Windows reads as a number: it parses what fits a
// 30-character buffer.
const size_t kProfileNumberLength = 29;

// How much of a value is kept to be shown to the user.
const size_t kProfileShownLength = 63;

// Far above any real settings file; anything larger reads as missing.
const size_t kProfileFileLimit = size_t{1024} * 1024;

// What a profile file gave for a key.
enum ProfileFound {
  kProfileFound,       // the key, with a value
  kProfileNoFile,      // no file that could be read
  kProfileNoSection,   // the file has no section of that name
  kProfileNoKey,       // the section has no such key, or the key no value
  kProfileNotANumber,  // the key's value has no number at its start: it reads as 0
};

// What a profile file gave for a key, with its value as written (trimmed,
// unquoted, cut to kProfileShownLength) for the user to be shown.
struct ProfileAnswer {
  ProfileFound found;
  char value[kProfileShownLength + 1];
};

// Finds a key in the bytes of a profile file (UTF-8, or UTF-16 with a byte
// order mark). Section and key names match without regard to letter case;
// only the first section of a name and the first key in it count. The value
// comes back trimmed, with one pair of surrounding quotes removed, cut to
// fit the buffer and always terminated; a key without a value is found,
// with an empty value.
ProfileFound ProfileLookUp(const char* data, size_t size, const char* section, const char* key, char* value,
                           size_t capacity);

// The same, true when the key is there.
bool ProfileFindValue(const char* data, size_t size, const char* section, const char* key, char* value,
                      size_t capacity);

// The Windows number rules: blanks, an optional sign, a 0x/0o/0b prefix or
// decimal, digits up to the first one that does not belong, modulo 2^32.
uint32_t ProfileParseInt(const char* text);

// Whether a value is a number by those rules: within its first
// kProfileNumberLength characters, after blanks and a sign, a decimal digit.
// Anything else reads as 0.
bool ProfileIsNumber(const char* text);

// What a value that starts with a number holds beyond it.
enum ProfileNumberForm {
  kProfileWhole,     // one number and nothing else, as Windows reads it
  kProfileNotWhole,  // more after it ("7.4", "1,000", "74 pins"), or past
                     // the characters Windows reads: they would read as less
  kProfileTooLarge,  // more than 32 bits: they would read modulo 2^32
};

// The form of a value by those rules: kProfileWhole only when all of it is
// blanks, a sign, a prefix, digits and blanks, within the characters
// Windows parses, and the digits fit 32 bits (up to 0xFFFFFFFF, or down to
// -0x80000000).
ProfileNumberForm ProfileWholeNumber(const char* text);

// A key's value read as a number, or the default when the value is missing
// or empty; `answer`, when given, says which, and what was written.
uint32_t ProfileIntFromData(const char* data, size_t size, const char* section, const char* key, int32_t fallback,
                            ProfileAnswer* answer = nullptr);

#endif
