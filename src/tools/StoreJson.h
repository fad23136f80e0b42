// The public fields of a store as one JSON object, each under its own name.
#pragma once

#include "JsonOut.h"
#include "JwwGaibu.h"

void WriteStoreJson(const TJGdata& d, JsonOut& out);
