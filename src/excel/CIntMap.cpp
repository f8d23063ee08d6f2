/*
 * Raises the lookup failure for CIntMap::Get, naming the missing key.
 */
#include "excel/CIntMap.h"

#include "excel/CException.h"

void CBaseIntMap::ThrowNotFound(int key)
{
    throw CException("Item for id=" + CStr(key) + " not found.");
}
