// Step 2's object list without its widget: rows, adding, modifying, deleting, moving,
// cutting, copying, pasting and dropping photos; each change undone gives the bytes back.
#include "scenes/SceneObjects.h"

#include "ProjectSnapshot.h"
#include "SceneFixture.h"
#include "model/ImageLibrary.h"
#include "model/SDAData.h"
#include "model/TextLibrary.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

namespace {

// Builds the object list's logic on the document, scripted dialogs and clipboard that come from
// the base. The base is constructed first, so the three references handed to m_objects already
// name finished members when it is initialised.
struct CObjects : CSceneProject {
  CSceneObjects m_objects{m_doc, m_dialogs, m_clipboard};

  // Gives the live page by its zero-based index and dereferences it unchecked, so a test must pass
  // only an index that exists.
  const CSDAFrame& Page(int index) { return *Data().GetPage(index); }
  // Goes through ObjectRows, the same function the list's rows come from, and keeps just the text
  // column. Tests about order can then compare names without caring about ids or kinds.
  std::vector<std::string> Descriptions(int page) {
    std::vector<std::string> texts;
    for (const CObjectRow& row : ObjectRows(Data(), page))
      texts.push_back(row.m_strDescription);
    return texts;
  }
  // ASSERT_TRUE returns from this helper only, which must therefore return void. After a failure
  // here the calling test still goes on to its next line.
  void AddText(int page, const std::string& text) {
    CTextChoice choice = NewTextChoice();
    choice.m_strText = text;
    ASSERT_TRUE(m_objects.AddText(page, choice));
  }
  // The choice carries a file but no size, so the new object gets its size from the photo itself:
  // 40 by 30 unless the test asks otherwise.
  void AddPhoto(int page, const std::string& name, int width = 40, int height = 30) {
    CPictureChoice choice;
    choice.m_strFile = Photo(name, width, height);
    ASSERT_TRUE(m_objects.AddPicture(page, choice));
  }
};

} // namespace

TEST(SceneObjects, RowsShowTheKindAndTheFileNameOrText) {
  CObjects o;
  o.AddPhoto(0, "beach.jpg");
  o.AddText(0, "Summer");
  // The whole row is compared: position, kind with its two leading spaces, and description. The
  // photo was added by its path but is listed by its bare file name.
  EXPECT_EQ(ObjectRows(o.Data(), 0),
            (std::vector<CObjectRow>{{0, "  Image", "beach.jpg"}, {1, "  Text", "Summer"}}));
  // The project has ten pages, so index 42 names none; the answer must be an empty list and not a
  // failure.
  EXPECT_TRUE(ObjectRows(o.Data(), 42).empty());

  // A new picture keeps its own size, centred, without effect; a text the dialog's defaults.
  const auto& picture = static_cast<const CSDABitmapObject&>(*o.Page(0).GetObject(0));
  EXPECT_EQ(picture.m_nDisplayWidth, 40);
  EXPECT_EQ(picture.m_nDisplayHeight, 30);
  EXPECT_EQ(picture.PackEffects(), 516);
  EXPECT_EQ(picture.m_nHAlign, kAlignCentre);
  const auto& text = static_cast<const CSDATextObject&>(*o.Page(0).GetObject(1));
  EXPECT_EQ(text.m_strFont, "Times New Roman");
  EXPECT_EQ(text.m_nPointSize, 19);
  const CTextObject* resource = o.Data().m_movie.GetTexts().Find(text.m_nResourceId);
  // Stops the test when the id has no text behind it, because the next line dereferences the
  // pointer.
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->m_strText, "Summer");

  // The same file again shares the picture; an equal text shares the text.
  o.AddPhoto(1, "beach.jpg");
  o.AddText(1, "Summer");
  // The references taken before the second add are read here, so the test relies on page 0's
  // objects staying in place while page 1 is edited.
  EXPECT_EQ(o.Page(1).GetObject(0)->m_nResourceId, picture.m_nResourceId);
  EXPECT_EQ(o.Page(1).GetObject(1)->m_nResourceId, text.m_nResourceId);
  EXPECT_EQ(o.Data().m_movie.GetImages().GetCount(), 1);
}

TEST(SceneObjects, AnAdjustedSizeGoesToTheObjectAndThePicture) {
  CObjects o;
  CPictureChoice choice;
  // The file is 60 by 80 and the choice asks for 30 by 40, half of each side, so a result taken
  // from the file would show up as a different number.
  choice.m_strFile = o.Photo("tall.jpg", 60, 80);
  choice.m_nWidth = 30;
  choice.m_nHeight = 40;
  choice.m_layout.m_nHAlign = 7; // not an alignment: the object keeps its own
  ASSERT_TRUE(o.m_objects.AddPicture(0, choice));
  const auto& picture = static_cast<const CSDABitmapObject&>(*o.Page(0).GetObject(0));
  EXPECT_EQ(picture.m_nDisplayWidth, 30);
  EXPECT_EQ(picture.m_nHAlign, kAlignCentre);
  EXPECT_EQ(o.Data().m_movie.GetImages().GetTargetWidth(picture.m_nResourceId), 30);
  // Added again without a size, the object takes the picture's display size.
  choice.m_nWidth = choice.m_nHeight = -1;
  ASSERT_TRUE(o.m_objects.AddPicture(0, choice));
  // The file is 80 high, but the first add left a display height of 40 with the shared picture.
  // Getting 40 here shows that the size came from the album's picture and not from the file.
  EXPECT_EQ(static_cast<const CSDABitmapObject&>(*o.Page(0).GetObject(1)).m_nDisplayHeight, 40);
  // A file that is no picture adds nothing.
  choice.m_strFile = o.Sound("noise.wav", 100);
  EXPECT_FALSE(o.m_objects.AddPicture(0, choice));
  EXPECT_EQ(o.Page(0).GetObjectCount(), 2);
}

TEST(SceneObjects, SelectionRulesOfModifyDeleteAndMove) {
  CObjects o;
  o.AddText(0, "one");
  o.AddText(0, "two");
  o.AddText(0, "three");
  // The three adds marked the album as changed. Clearing the mark lets the later check prove that
  // refused moves and moves at the ends leave it clear.
  o.m_doc.SetModifiedFlag(false);
  EXPECT_FALSE(o.m_objects.CheckModifySelection({}));
  EXPECT_FALSE(o.m_objects.Delete(0, {}));
  // A move answers with the row the object ends up on, or -1 when nothing is selected.
  EXPECT_EQ(o.m_objects.MoveUp(0, {}), -1);
  EXPECT_EQ(o.m_objects.MoveDown(0, {}), -1);
  EXPECT_EQ(o.m_dialogs.m_messages,
            (std::vector<std::string>{
                "Slidewright: Please select one of the Animation from the list to modify.",
                "Slidewright: " + std::string(ResourceString(15)),
                "Slidewright: Please select an entry from the animation list to move up.",
                "Slidewright: Please select an entry from the animation list to move down.",
            }));
  // At the ends a move changes nothing and does not mark the album.
  EXPECT_EQ(o.m_objects.MoveUp(0, {0}), 0);
  EXPECT_EQ(o.m_objects.MoveDown(0, {2}), 2);
  EXPECT_FALSE(o.m_doc.IsModified());
  // Row 0 of one, two, three trades places with row 1, giving two, one, three, and the answer 1 is
  // where "one" now stands. The move up below takes "three" from row 2 to row 1 in the same way.
  EXPECT_EQ(o.m_objects.MoveDown(0, {0}), 1);
  EXPECT_EQ(o.Descriptions(0), (std::vector<std::string>{"two", "one", "three"}));
  EXPECT_EQ(o.m_objects.MoveUp(0, {2}), 1);
  EXPECT_EQ(o.Descriptions(0), (std::vector<std::string>{"two", "three", "one"}));

  o.m_dialogs.m_answer = IUserDialogs::EAnswer::kNo;
  EXPECT_FALSE(o.m_objects.Delete(0, {1}));
  EXPECT_EQ(o.m_dialogs.m_questions.back(), "Are you sure you want to delete the selected animation?");
  o.m_dialogs.m_answer = IUserDialogs::EAnswer::kYes;
  // The id must be read before the delete, because the object that holds it is gone afterwards.
  const int id = o.Page(0).GetObject(1)->m_nResourceId;
  ASSERT_TRUE(o.m_objects.Delete(0, {1}));
  EXPECT_EQ(o.Descriptions(0), (std::vector<std::string>{"two", "one"}));
  // No other object used this text, so deleting the object takes the text out of the library as
  // well.
  EXPECT_EQ(o.Data().m_movie.GetTexts().Find(id), nullptr);
}

TEST(SceneObjects, CutAndPasteMoveObjectsToAnotherPageInTheirOrder) {
  CObjects o;
  o.AddText(0, "keep");
  o.AddPhoto(0, "a.jpg");
  o.AddText(0, "b");
  o.AddPhoto(0, "c.jpg");
  EXPECT_FALSE(o.m_objects.Paste(1)); // nothing copied yet
  // The rows are given out of order on purpose. The paste below still yields a.jpg, b, c.jpg, so
  // objects keep their order on the page whatever order they were selected in.
  ASSERT_TRUE(o.m_objects.Cut(0, {3, 1, 2}));
  EXPECT_EQ(o.Descriptions(0), (std::vector<std::string>{"keep"}));
  // Nothing uses the pictures any more: they left the album, the clipboard keeps them.
  EXPECT_EQ(o.Data().m_movie.GetImages().GetCount(), 0);
  o.m_doc.SetModifiedFlag(false);
  ASSERT_TRUE(o.m_objects.Paste(1));
  EXPECT_TRUE(o.m_doc.IsModified());
  EXPECT_EQ(o.Descriptions(1), (std::vector<std::string>{"a.jpg", "b", "c.jpg"}));
  // The cut emptied the picture library, so each pasted object is checked for a resource that can
  // be found again, in the library that fits its kind.
  for (int row = 0; row < 3; ++row) {
    const CSDAObject& object = *o.Page(1).GetObject(row);
    if (object.m_nKind == CSDAObject::kPicture)
      EXPECT_NE(o.Data().m_movie.GetImages().Find(object.m_nResourceId), nullptr) << row;
    else
      EXPECT_NE(o.Data().m_movie.GetTexts().Find(object.m_nResourceId), nullptr) << row;
  }
  // Pasted again, the objects share what the first paste brought back.
  ASSERT_TRUE(o.m_objects.Paste(2));
  EXPECT_EQ(o.Page(2).GetObject(0)->m_nResourceId, o.Page(1).GetObject(0)->m_nResourceId);
  // Four picture objects now stand on pages 1 and 2, yet there are two pictures: the second paste
  // found those of the first by content it already had in the album.
  EXPECT_EQ(o.Data().m_movie.GetImages().GetCount(), 2);
  // The clipboard outlives the project.
  o.m_doc.ResetProject();
  // The reset project has none of these pictures or texts, so the paste has to bring them from the
  // clipboard itself.
  ASSERT_TRUE(o.m_objects.Paste(0));
  EXPECT_EQ(o.Descriptions(0), (std::vector<std::string>{"a.jpg", "b", "c.jpg"}));
}

TEST(SceneObjects, ModifyingASharedTextChangesItEverywhere) {
  CObjects o;
  o.AddText(0, "Hello");
  o.AddText(3, "Hello");
  o.m_objects.MoveUp(3, {0});
  // The choice starts from the object's present settings, so the three fields set below are the
  // only differences the change carries.
  CTextChoice choice = TextChoiceOf(static_cast<const CSDATextObject&>(*o.Page(0).GetObject(0)));
  choice.m_strText = "Goodbye";
  choice.m_nStyle = 3;
  choice.m_layout.m_nX = 12;
  ASSERT_TRUE(o.m_objects.ModifyText(0, 0, choice));
  // Both objects are looked up after the change, so the checks read what the project holds now.
  const auto& first = static_cast<const CSDATextObject&>(*o.Page(0).GetObject(0));
  const auto& other = static_cast<const CSDATextObject&>(*o.Page(3).GetObject(0));
  EXPECT_EQ(first.m_strText, "Goodbye");
  EXPECT_EQ(first.m_nX, 12);
  EXPECT_EQ(other.m_strText, "Goodbye");
  EXPECT_EQ(other.m_bBold, 1);
  EXPECT_EQ(other.m_nX, 0); // the other keeps its own place
  EXPECT_EQ(o.Data().m_movie.GetTexts().Find(first.m_nResourceId)->m_strText, "Goodbye");
}

TEST(SceneObjects, ReplacingASharedPictureAsksWhetherToReplaceItEverywhere) {
  struct {
    IUserDialogs::EAnswer answer;
    bool othersFollow;
  } const cases[] = {{IUserDialogs::EAnswer::kYes, true}, {IUserDialogs::EAnswer::kNo, false}};
  for (const auto& c : cases) {
    CObjects o;
    o.AddPhoto(0, "old.jpg");
    o.AddPhoto(1, "old.jpg");
    // Kept from before the change, so the old picture can still be looked for once page 0 has
    // moved on to the new one.
    const int oldId = o.Page(0).GetObject(0)->m_nResourceId;
    o.m_dialogs.m_answer = c.answer;
    CPictureChoice choice;
    choice.m_strFile = o.Photo("new.jpg", 50, 20);
    ASSERT_TRUE(o.m_objects.ModifyPicture(0, 0, choice));
    ASSERT_EQ(o.m_dialogs.m_questions.size(), 1u);
    EXPECT_EQ(o.m_dialogs.m_questions[0], "Replace this picture in all pages?");
    const auto& changed = static_cast<const CSDABitmapObject&>(*o.Page(0).GetObject(0));
    const auto& other = static_cast<const CSDABitmapObject&>(*o.Page(1).GetObject(0));
    EXPECT_EQ(changed.m_strFileName, "new.jpg");
    EXPECT_EQ(changed.m_nDisplayWidth, 50);
    EXPECT_EQ(other.m_strFileName, c.othersFollow ? "new.jpg" : "old.jpg");
    EXPECT_EQ(other.m_nResourceId, c.othersFollow ? changed.m_nResourceId : oldId);
    // With Yes nothing shows the old picture any more and it leaves the library; with No page 1
    // still shows it, so it has to stay.
    EXPECT_EQ(o.Data().m_movie.GetImages().Find(oldId) != nullptr, !c.othersFollow);
  }
}

TEST(SceneObjects, DroppedPhotosBecomePicturesFittedToTheCanvasInOneCommand) {
  CObjects o;
  const std::vector<std::string> files = {o.Photo("big.jpg", 920, 690), o.Photo("small.jpg", 40, 30),
                                          o.Sound("not a photo.wav", 100), o.m_dir.Path("big.jpg")};
  // Four paths go in and three objects come out: the sound is skipped, while big.jpg, given twice,
  // makes two objects that share one picture.
  EXPECT_EQ(o.m_objects.DropPictures(0, files), 3);
  EXPECT_EQ(o.Descriptions(0), (std::vector<std::string>{"big.jpg", "small.jpg", "big.jpg"}));
  EXPECT_EQ(o.Page(0).GetObject(2)->m_nResourceId, o.Page(0).GetObject(0)->m_nResourceId);
  EXPECT_EQ(o.Data().m_movie.GetImages().GetCount(), 2);
  const auto& big = static_cast<const CSDABitmapObject&>(*o.Page(0).GetObject(0));
  // 920 by 690 is halved to 460 by 345, which keeps the 4 to 3 shape. The 40 wide photo checked
  // below is already small enough and is not enlarged.
  EXPECT_EQ(big.m_nDisplayWidth, 460);
  EXPECT_EQ(big.m_nDisplayHeight, 345);
  EXPECT_EQ(static_cast<const CSDABitmapObject&>(*o.Page(0).GetObject(1)).m_nDisplayWidth, 40);
  EXPECT_EQ(o.m_doc.UndoName(), "Drop Pictures");
  // A single Undo has to remove all three objects and both pictures, which works only if the drop
  // ran as one command.
  o.m_doc.Undo();
  EXPECT_EQ(o.Page(0).GetObjectCount(), 0);
  EXPECT_EQ(o.Data().m_movie.GetImages().GetCount(), 0);
  // Nothing but files that are no picture: nothing to undo.
  EXPECT_EQ(o.m_objects.DropPictures(0, {o.m_dir.Path("not a photo.wav")}), 0);
  EXPECT_FALSE(o.m_doc.CanUndo());
  // The drop undone above can still be redone, which shows that a drop without usable files ran no
  // command.
  EXPECT_TRUE(o.m_doc.CanRedo());
}

TEST(SceneObjects, EveryChangeUndoneGivesTheProjectsBytesBack) {
  struct {
    const char* name;
    void (*act)(CObjects&);
  } const cases[] = {
      {"add picture", [](CObjects& o) { o.AddPhoto(0, "new.jpg"); }},
      {"add text", [](CObjects& o) { o.AddText(1, "fresh"); }},
      {"modify text",
       [](CObjects& o) {
         // Row 1 is the caption and row 0 the shared photo, as set up in the loop below; the cast
         // is unchecked and depends on that order.
         CTextChoice choice = TextChoiceOf(static_cast<const CSDATextObject&>(*o.Page(0).GetObject(1)));
         choice.m_strText = "changed";
         o.m_objects.ModifyText(0, 1, choice);
       }},
      {"modify picture everywhere",
       [](CObjects& o) {
         CPictureChoice choice;
         choice.m_strFile = o.Photo("other.jpg", 22, 11);
         choice.m_nWidth = 44;
         choice.m_nHeight = 22;
         o.m_objects.ModifyPicture(0, 0, choice);
       }},
      {"delete",
       [](CObjects& o) {
         o.m_objects.Delete(0, {0, 1});
       }},
      {"move", [](CObjects& o) { o.m_objects.MoveDown(0, {0}); }},
      {"cut", [](CObjects& o) { o.m_objects.Cut(0, {0}); }},
      {"paste",
       [](CObjects& o) {
         // Copying leaves the project as it is, so the single Undo below has just the paste to
         // take back.
         o.m_objects.Copy(0, {0, 1});
         o.m_objects.Paste(4);
       }},
      {"drop",
       [](CObjects& o) {
         o.m_objects.DropPictures(2, {o.Photo("d1.jpg", 8, 8), o.Photo("d2.jpg", 8, 8)});
       }},
  };
  for (const auto& c : cases) {
    CObjects o;
    // The photo stands on pages 0 and 3, so the changes to page 0 also meet a picture that another
    // page still uses.
    o.AddPhoto(0, "shared.jpg");
    o.AddText(0, "caption");
    o.AddPhoto(3, "shared.jpg");
    o.m_doc.SetModifiedFlag(false);
    const CProjectSnapshot before(o.Data());
    c.act(o);
    // Without this check an action that did nothing would pass the comparison after Undo.
    EXPECT_FALSE(before.Same(o.Data())) << c.name;
    o.m_doc.Undo();
    EXPECT_TRUE(before.Same(o.Data())) << c.name;
    EXPECT_FALSE(o.m_doc.IsModified()) << c.name;
  }
}
