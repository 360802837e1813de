// The bank module: memory banks, their values, bank reads and writes on
// streams, and CallDLL. Handles, offsets and sizes are checked in every mode:
// they come from files and the network as often as from the program.
#pragma once
#include <cstdint>

#include "core/lang/qnstr.h"
#include "core/runtime/lifecycle.h"

class qnBank;

// The bank of a handle; "qnBank does not exist" otherwise.
qnBank* checkBank(int32_t handle);

int32_t CreateBank(int32_t size);
void FreeBank(int32_t bank);
int32_t BankSize(int32_t bank);
void ResizeBank(int32_t bank, int32_t size);
void CopyBank(int32_t src_bank, int32_t src_offset, int32_t dest_bank, int32_t dest_offset,
              int32_t count);
int32_t PeekByte(int32_t bank, int32_t offset);
int32_t PeekShort(int32_t bank, int32_t offset);
int32_t PeekInt(int32_t bank, int32_t offset);
float PeekFloat(int32_t bank, int32_t offset);
void PokeByte(int32_t bank, int32_t offset, int32_t value);
void PokeShort(int32_t bank, int32_t offset, int32_t value);
void PokeInt(int32_t bank, int32_t offset, int32_t value);
void PokeFloat(int32_t bank, int32_t offset, float value);
int32_t ReadBytes(int32_t bank, int32_t file, int32_t offset, int32_t count);
int32_t WriteBytes(int32_t bank, int32_t file, int32_t offset, int32_t count);
int32_t CallDLL(qnStr* dll_name, qnStr* func_name, int32_t in_bank, int32_t out_bank);

bool bank_destroy();
void bank_link(LinkCallback link);
