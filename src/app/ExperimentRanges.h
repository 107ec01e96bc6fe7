#pragma once
// The ranges of an experiment record's fields, for records read from a file: a record any
// version of the program wrote holds 0 or 1 in every flag, so bytes with anything else there
// are no record at all; in a record, every other field is brought into its range (an index
// outside its list takes the list's fallback, as the property pages show it).
#include "app/ExperimentRecord.h"

// Brings the record's fields into their ranges. Returns false, leaving the record as it was,
// when the bytes cannot be a record (a flag other than 0 or 1).
bool bringRecordIntoRange(ExperimentRecord& record);
