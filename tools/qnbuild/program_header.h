#pragma once
#include <string>

// The C header for program code: the shared record layouts, then a prototype
// for every command, support routine and record the runtime registers, in
// registration order. False with a message when an entry cannot be declared.
bool programHeader(std::string& header, std::string& error);
