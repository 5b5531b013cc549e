/*
 * Defaults the constructor and destructor outside the header, which forward-declares the entry
 * types.
 */
#include "scenes/ObjectClipboard.h"

#include "model/ImageLibrary.h"
#include "model/SDAObject.h"
#include "model/TextLibrary.h"

CObjectClipboard::CObjectClipboard() = default;
CObjectClipboard::~CObjectClipboard() = default;
