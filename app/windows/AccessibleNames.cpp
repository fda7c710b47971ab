#include "app/windows/AccessibleNames.h"

#include <initguid.h>
#include <oleacc.h>

namespace kolvane {

namespace {

// https://learn.microsoft.com/windows/win32/winauto/dynamic-annotation-overview
IAccPropServices* services()
{
    IAccPropServices* found = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&found))))
        return nullptr;
    return found;
}

} // namespace

bool AccessibleNames::give(HWND control, const wchar_t* name)
{
    IAccPropServices* props = services();
    if (!props)
        return false;
    const bool given =
        SUCCEEDED(props->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, name));
    props->Release();
    return given;
}

void AccessibleNames::clear(HWND control)
{
    IAccPropServices* props = services();
    if (!props)
        return;
    MSAAPROPID name = PROPID_ACC_NAME;
    props->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
    props->Release();
}

} // namespace kolvane
