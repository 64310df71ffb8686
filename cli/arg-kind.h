#pragma once
// What an option's argument is, as far as the shell completion cares: a network or fleet name
// of the working directory, a file, a COM port, a number, ... The option tables of the programs
// (the modes of cli-modes.cpp, the options of vtrconfig and radiosim) give each option its kind,
// and the completion script is generated from them (completion-script.h): each kind is
// completed one way, written once.

namespace vtr::cli {

enum class ArgKind {
    kNone,          // a switch: takes no argument
    kText,          // a value with nothing to offer (a password, a record's ID, a serial)
    kNumber,        // a number (an ident, a count, a speed)
    kNetworkName,   // NAME of NAME.NET in the working directory
    kFleetName,     // NAME of NAME.FLE
    kImageName,     // NAME of NAME.SRF
    kImageLetter,   // the block an engterm download goes to: C, T, N or H
    kFile,          // any path
    kCsvFile,       // a path to a .csv file
    kComPort,       // COM1-COM4
    kSerialDevice,  // a serial device of this machine (/dev/ttyS0, ...)
    kRadioKind,     // radiosim's radio: portable, mobile or unit
    kConfigPort,    // config.vtr's port number, 0-4
    kConfigValue,   // config.vtr's value N=V, N 1-14
};
constexpr int kArgKinds = static_cast<int>(ArgKind::kConfigValue) + 1;

}  // namespace vtr::cli
