// The WINSTools class of WSTools as its hosts see it: the object's interface
// (IWINSTools, known to COM hosts as "_WINSTools"), the class factory that the
// plugin's root object implements, and the fixed identifiers that the plugin
// carries in its metadata and that hosts check before they use it.
//
// The plugin links its own copies of the server library and of the prompts
// seam: a host hands over its prompts and its default message base
// (AttachHost) before it creates an object, so that the library's boxes are
// the host's and its server context opens the host's base.
#pragma once

#include <QString>
#include <QVariant>
#include <QtPlugin>
#include <memory>

class QWidget;

namespace wren {

class Prompts;

// Identity of the library (the plugin's metadata holds the same values).
inline constexpr char WSToolsTypeLibraryName[] = "WSTools";
inline constexpr char WSToolsTypeLibraryVersion[] = "2.0";
inline constexpr char WSToolsTypeLibraryId[] = "{AC361FCF-2F11-458B-9EA5-9FFAE644CD00}";
inline constexpr char WINSToolsClassName[] = "WINSTools";
inline constexpr char WINSToolsClassId[] = "{5E1D3473-2C51-40D2-A174-D4228931774B}";
inline constexpr char WINSToolsInterfaceName[] = "_WINSTools";
inline constexpr char WINSToolsInterfaceId[] = "{FA735D15-DA10-4C98-B764-8047A4E85F30}";
inline constexpr char WINSToolsProgId[] = "WSTools.WINSTools";

// The library's file version, 1.00.0006; the send form's tag line quotes it.
struct WSToolsVersion {
    static constexpr int Major = 1;
    static constexpr int Minor = 0;
    static constexpr int Revision = 6;
};

// One WINSTools object. Both methods open a window of the library, show it
// modeless on top and return at once with an empty result; the windows live
// on by themselves. Arguments are only read.
class IWINSTools {
public:
    virtual ~IWINSTools() = default;

    // The user editor for the user Uname. WhatForm is the calling window
    // (the editor is centred on it); HideMailButton hides its Mail button.
    virtual QVariant UserEdit(const QString& Uname, QWidget* WhatForm, bool HideMailButton = false) = 0;
    // The send-a-message form, To and From filled in (From blank: the
    // system operator), both upper-cased.
    virtual QVariant UserMail(const QString& ToName, const QString& FromName, QWidget* WhatForm) = 0;
};

// The plugin's root object: the class factory of WINSTools.
class WINSToolsClassFactory {
public:
    virtual ~WINSToolsClassFactory() = default;

    // The host's prompts (nullptr: none, the library's boxes then answer
    // non-interactively) and the base that a connection without a name opens
    // (empty: the library's own default). Called before CreateInstance.
    virtual void AttachHost(Prompts* hostPrompts, const QString& defaultServer) = 0;
    // A new object with a server context of its own.
    virtual std::unique_ptr<IWINSTools> CreateInstance() = 0;
    // True when no object and no window of the library is alive.
    virtual bool CanUnloadNow() const = 0;
};

}  // namespace wren

#define WINSToolsClassFactory_iid "com.vantrix.WSTools.WINSToolsClassFactory/2.0"
Q_DECLARE_INTERFACE(wren::WINSToolsClassFactory, WINSToolsClassFactory_iid)
