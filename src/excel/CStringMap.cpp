/*
 * Stores values under folded keys, throwing on a null key, and raises not-found errors that name
 * the key.
 */
#include "excel/CStringMap.h"

#include "excel/CException.h"

void CBaseStringMap::Set(const char* key, void* value)
{
    if (!key)
        throw CException("Key can't be NULL", "../src/CStringMap", 53);
    Put(Fold(key), value);
}

void CBaseStringMap::ThrowNotFound(const char* key)
{
    throw CException("Item <" + CStr(key) + "> not found.");
}
