#pragma once
// The five rows of the news screens, laid out in code. Each draws a 1 pt line of grey 0.65 along
// its bottom edge.
//   NewsFeaturedCell                     the list's first row: a large picture, "FEATURED", the title
//   NewsNonFeaturedCell                  the list's other rows: a thumbnail and the title
//   NewsDetailedArticleImageCell         the article's header: picture, date, title
//   NewsDetailedArticleTextCell          the article's body, and "Related Videos" when there are some
//   NewsDetailedArticleRelatedVideoCell  one related video

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class TextView;
}  // namespace ui

class NewsCell : public ui::TableViewCell {
public:
  explicit NewsCell(std::string reuseIdentifier);
  void drawRect(const ui::Rect& rect) override;
};

class NewsFeaturedCell : public NewsCell {
public:
  static constexpr const char* kReuseIdentifier = "ZarnNewsTableView_FeaturedNewsCell";
  NewsFeaturedCell();
  std::shared_ptr<ui::ImageView> artistImageView;
  std::shared_ptr<ui::Label> articleTopLabel;
  std::shared_ptr<ui::Label> articleTitleBottomLabel;
};

class NewsNonFeaturedCell : public NewsCell {
public:
  static constexpr const char* kReuseIdentifier = "ZarnNewsTableView_NonFeaturedNewsCell";
  NewsNonFeaturedCell();
  std::shared_ptr<ui::ImageView> artistImageView;
  std::shared_ptr<ui::TextView> newsTitleTextView;
};

class NewsDetailedArticleImageCell : public NewsCell {
public:
  static constexpr const char* kReuseIdentifier = "ZarnNewsDetailedTableView_ArticleImageCell";
  NewsDetailedArticleImageCell();
  std::shared_ptr<ui::ImageView> artistImageView;
  std::shared_ptr<ui::Label> articleTopLabel;
  std::shared_ptr<ui::Label> articleTitleBottomLabel;
};

class NewsDetailedArticleTextCell : public NewsCell {
public:
  static constexpr const char* kReuseIdentifier = "ZarnNewsDetailedTableView_ArticleTextCell";
  NewsDetailedArticleTextCell();
  std::shared_ptr<ui::Label> articleLabelView;
  std::shared_ptr<ui::Label> relatedLabelView;
};

class NewsDetailedArticleRelatedVideoCell : public NewsCell {
public:
  static constexpr const char* kReuseIdentifier = "ZarnNewsDetailedTableView_ArticleRelatedVideoCell";
  NewsDetailedArticleRelatedVideoCell();
  std::shared_ptr<ui::ImageView> relatedVideoImageView;
  std::shared_ptr<ui::Label> relatedVidoeSongTitleLabel;
  std::shared_ptr<ui::Label> relatedVideoArtistNameLabel;
  std::shared_ptr<ui::Label> relatedVideoViewsCountLabel;
};
