#pragma once

class TWaveFileObject;
class TWaveFileView;

// The document a view shows: the view is registered with it while it is set and removed from it
// when another one is set or the view goes.
class TViewedDocument {
public:
    explicit TViewedDocument(TWaveFileView& view) : view_(view) {}
    ~TViewedDocument();
    TViewedDocument(const TViewedDocument&) = delete;
    TViewedDocument& operator=(const TViewedDocument&) = delete;

    TWaveFileObject* Get() const { return document_; }
    // False when the document is the one already set.
    bool Set(TWaveFileObject* document);

private:
    TWaveFileView& view_;
    TWaveFileObject* document_ = nullptr;
};
