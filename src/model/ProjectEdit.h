#pragma once

#include <memory>
#include <string>

class CSDAData;

// What an edit changed, so each view refreshes what it shows.
struct CProjectChange {
  enum EWhat : unsigned {
    kNothing = 0,
    kAlbum = 1u << 0,     // album-wide settings: name, title, canvas, colours, sounds, flags
    kPages = 1u << 1,     // pages inserted, removed or moved
    kPage = 1u << 2,      // one page's own fields (duration, sound)
    kObjects = 1u << 3,   // the objects of a page
    kResources = 1u << 4, // pictures, sounds or texts of the libraries
  };
  unsigned m_nWhat = kNothing;
  int m_nPage = -1; // the page concerned; -1 when several or none

  // Both changes in one; the page is kept only when both name the same one.
  CProjectChange& operator|=(const CProjectChange& other);
  bool Has(EWhat what) const { return (m_nWhat & what) != 0; }
  bool operator==(const CProjectChange&) const = default;
};

// One change of a project. Applying it makes the change and hands back the edit that undoes
// it, so an undo stack keeps nothing but edits: undoing applies the inverse, and what that
// returns redoes. An edit that cannot apply (a page index that is no longer there) changes
// nothing and returns an edit that changes nothing.
class CProjectEdit {
public:
  virtual ~CProjectEdit() = default;
  virtual std::unique_ptr<CProjectEdit> Apply(CSDAData& data) = 0;
  virtual CProjectChange Change() const = 0;
};

// Observers of an open project: told after each change made through the document.
class IProjectObserver {
public:
  virtual ~IProjectObserver() = default;
  virtual void OnProjectChanged(const CProjectChange& change) = 0;
};
