#pragma once
// The Tarsel and Vimbra pages' write requests: the code travels as the second
// parameter of "WRITE_TarselDATA" / "WRITE_VimbraDATA". Codes 1 to 11 mean
// what the shared mouse write kinds of the same number mean, so the shared
// panels raise them unchanged. The Quoll page sends its fire macros itself;
// here they go through the worker like every other write.

#include "mouse/quoll_write_kind.h"

namespace families {

enum MirrorWriteCode : int {
    kWriteKeyMode = mouse::WRITE_PROFILE,
    kWriteDpi = mouse::WRITE_DPI,
    kWriteKey = mouse::WRITE_KEY,
    kWriteFireKey1 = mouse::WRITE_FIRE_KEY_1,
    kWriteFireKey3 = mouse::WRITE_FIRE_KEY_3,
    kWriteReportRate = mouse::WRITE_REPORT_RATE,
    kWriteLighting = mouse::WRITE_LIGHTING,
    kWriteRestoreDefaults = 9,  // Tarsel: the chosen default file; Vimbra: default file 1
    kWriteSaveFile = mouse::WRITE_SAVE_FILE,
    kWriteImportFile = mouse::WRITE_IMPORT_FILE,
    kWriteComboKeys = 12,       // Vimbra
    kWriteRandomTime = 13,      // Vimbra
    kWriteDefaultFile2 = 14,    // Vimbra
    kWriteDefaultFile3 = 15,    // Vimbra
    kWriteFireMacro = 16,       // the records of the fire-macro preset being edited
};

}  // namespace families
