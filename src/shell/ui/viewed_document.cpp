/*
 * Keeps a view registered with at most one document, leaving the old one before it joins the new
 * one.
 */
#include "shell/ui/viewed_document.h"

#include "document/wave_file_object.h"

TViewedDocument::~TViewedDocument() {
    Set(nullptr);
}

bool TViewedDocument::Set(TWaveFileObject* document) {
    if (document == document_)
        return false;
    if (document_ != nullptr)
        document_->RemoveView(&view_);
    document_ = document;
    if (document_ != nullptr)
        document_->AddView(&view_);
    return true;
}
