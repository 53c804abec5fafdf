// WINSTools: one object of the library. It opens a server context of its own
// when it is created and holds nothing else; the windows it opens share that
// context and live on by themselves, so the context closes when the object
// and the last of its windows are gone.
#pragma once

#include <memory>

#include "usertools/api/winstools.h"
#include "wcsrv/wcsrv.h"

namespace wren {

class WINSTools final : public IWINSTools {
public:
    WINSTools();
    ~WINSTools() override;

    QVariant UserEdit(const QString& Uname, QWidget* WhatForm, bool HideMailButton = false) override;
    QVariant UserMail(const QString& ToName, const QString& FromName, QWidget* WhatForm) override;

    static int liveObjects();

private:
    std::shared_ptr<wcsrv::Server> server_;  // null when the server could not be reached
};

}  // namespace wren
