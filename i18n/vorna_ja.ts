<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="a11y_choose_format">
        <source>Output format of this album</source>
        <translation>このアルバムの出力形式</translation>
    </message>
    <message id="a11y_close">
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message id="a11y_collapse">
        <source>Hide details</source>
        <translation>詳細を非表示</translation>
    </message>
    <message id="a11y_expand">
        <source>Show details</source>
        <translation>詳細を表示</translation>
    </message>
    <message id="a11y_maximize">
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message id="a11y_minimize">
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message id="a11y_open_folder">
        <source>Open folder</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message id="a11y_remove_album">
        <source>Remove album</source>
        <translation>アルバムを削除</translation>
    </message>
    <message id="a11y_remove_cd">
        <source>Remove CD</source>
        <translation>CD を削除</translation>
    </message>
    <message id="a11y_remove_goodie">
        <source>Remove goodie</source>
        <translation>特典を削除</translation>
    </message>
    <message id="a11y_remove_track">
        <source>Remove track</source>
        <translation>トラックを削除</translation>
    </message>
    <message id="a11y_restore">
        <source>Restore</source>
        <translation>元のサイズに戻す</translation>
    </message>
    <message id="a11y_retry">
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message id="a11y_sort">
        <source>Sort</source>
        <translation>並べ替え</translation>
    </message>
    <message id="about_us">
        <source>ABOUT US</source>
        <extracomment>Section heading in capitals; the section menu shows it with only the first letter capitalised.</extracomment>
        <translation>このアプリについて</translation>
    </message>
    <message id="add_download">
        <source>Add content to download</source>
        <translation>ダウンロードするコンテンツを追加</translation>
    </message>
    <message id="awaiting_cd_title">
        <source>CD %1</source>
        <extracomment>Heading of one disc of an album; %1 is the disc number.</extracomment>
        <translation>CD %1</translation>
    </message>
    <message id="awaiting_please_select">
        <source>Please select</source>
        <extracomment>Shown in an album's format picker until the first format is chosen.</extracomment>
        <translation>選択してください</translation>
    </message>
    <message id="branding_title">
        <source>Vorna</source>
        <translation>Vorna</translation>
    </message>
    <message id="btn_add_to_queue">
        <source>Add to queue</source>
        <translation>キューに追加</translation>
    </message>
    <message id="btn_browse">
        <source>BROWSE</source>
        <extracomment>Button label, shown in capitals.</extracomment>
        <translation>参照</translation>
    </message>
    <message id="btn_cancel">
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message id="btn_clear_queue">
        <source>Clear the queue</source>
        <translation>キューをクリア</translation>
    </message>
    <message id="btn_pause_download">
        <source>Pause download</source>
        <translation>ダウンロードを一時停止</translation>
    </message>
    <message id="btn_remove_finished">
        <source>Empty downloaded content</source>
        <translation>完了したダウンロードをクリア</translation>
    </message>
    <message id="btn_resume_download">
        <source>Resume download</source>
        <translation>ダウンロードを再開</translation>
    </message>
    <message id="btn_start_download">
        <source>Start download</source>
        <translation>ダウンロードを開始</translation>
    </message>
    <message id="copyright">
        <source>© 2026 Vorna SAS, 12 rue des Disquaires, 75011 Paris, France</source>
        <extracomment>Copyright line of the About section: sign, year, company and postal address.</extracomment>
        <translation>© 2026 Vorna SAS, 12 rue des Disquaires, 75011 Paris, フランス</translation>
    </message>
    <message id="copyright_title">
        <source>Copyright</source>
        <translation>著作権</translation>
    </message>
    <message id="dialog_new_update_desc">
        <source>A new version of the application is available. To take advantage of our new features, please click on "OK" and wait for the application to restart.</source>
        <extracomment>The dialog's button reads "OK" in every language.</extracomment>
        <translation>新しいバージョンのアプリケーションが利用可能です。新機能をご利用いただくには、「OK」をクリックして、アプリケーションが再起動するまでお待ちください。</translation>
    </message>
    <message id="dialog_new_update_title">
        <source>New update available !</source>
        <translation>新しいアップデートがあります</translation>
    </message>
    <message id="dialog_remove_album_desc">
        <source>Removing this album means it won't download with the rest of the albums you have selected.</source>
        <translation>このアルバムを削除すると、選択した他のアルバムと一緒にダウンロードされなくなります。</translation>
    </message>
    <message id="dialog_remove_album_title">
        <source>Do you want to remove the album ?</source>
        <extracomment>Title of the dialog that confirms clearing the queue.</extracomment>
        <translation>アルバムを削除しますか？</translation>
    </message>
    <message id="download_error">
        <source>Download error</source>
        <translation>ダウンロードエラー</translation>
    </message>
    <message id="download_error_text">
        <source>Download of the product data failed</source>
        <translation>商品データのダウンロードに失敗しました</translation>
    </message>
    <message id="error_connect_desc">
        <source>Unable to connect to the server, please check your internet connection and retry.</source>
        <translation>サーバーに接続できません。インターネット接続を確認して、もう一度お試しください。</translation>
    </message>
    <message id="error_connect_title">
        <source>Connection error</source>
        <translation>接続エラー</translation>
    </message>
    <message id="error_folder_not_writable_desc">
        <source>The chosen download folder cannot be written to. Please choose another folder.</source>
        <translation>選択したダウンロード先フォルダーに書き込めません。別のフォルダーを選択してください。</translation>
    </message>
    <message id="error_folder_not_writable_title">
        <source>Folder not writable</source>
        <translation>フォルダーに書き込めません</translation>
    </message>
    <message id="first_launch_select_audio_format_item_settings">
        <source>Choose your format</source>
        <translation>形式を選択</translation>
    </message>
    <message id="first_launch_select_audio_format_message">
        <source>Please choose an audio format in order to continue</source>
        <translation>続行するにはオーディオ形式を選択してください</translation>
    </message>
    <message id="format_aac">
        <source>AAC</source>
        <translation>AAC</translation>
    </message>
    <message id="format_aif">
        <source>AIFF</source>
        <translation>AIFF</translation>
    </message>
    <message id="format_aif_cd">
        <source>AIFF (CD)</source>
        <translation>AIFF (CD)</translation>
    </message>
    <message id="format_alac">
        <source>ALAC</source>
        <translation>ALAC</translation>
    </message>
    <message id="format_alac_cd">
        <source>ALAC (CD)</source>
        <translation>ALAC (CD)</translation>
    </message>
    <message id="format_cdquality">
        <source>CD quality</source>
        <translation>CD品質</translation>
    </message>
    <message id="format_flac">
        <source>FLAC</source>
        <translation>FLAC</translation>
    </message>
    <message id="format_flac_cd">
        <source>FLAC (CD)</source>
        <translation>FLAC (CD)</translation>
    </message>
    <message id="format_lossless">
        <source>Lossless</source>
        <translation>ロスレス</translation>
    </message>
    <message id="format_lossy">
        <source>Lossy</source>
        <translation>非可逆圧縮</translation>
    </message>
    <message id="format_mp3">
        <source>MP3</source>
        <translation>MP3</translation>
    </message>
    <message id="format_wav">
        <source>WAV</source>
        <translation>WAV</translation>
    </message>
    <message id="format_wav_cd">
        <source>WAV (CD)</source>
        <translation>WAV (CD)</translation>
    </message>
    <message id="format_wma">
        <source>WMA</source>
        <translation>WMA</translation>
    </message>
    <message id="home_awaiting_queue_desc">
        <source>Manage download content</source>
        <translation>ダウンロードするコンテンツの管理</translation>
    </message>
    <message id="home_dl_queue_desc">
        <source>Manage and track the progress of your downloads</source>
        <translation>ダウンロードの管理と進行状況の確認</translation>
    </message>
    <message id="home_dl_queue_title">
        <source>Download Queue</source>
        <translation>ダウンロードキュー</translation>
    </message>
    <message id="home_grid_empty_go_to_shop">
        <source>Please go back to our Shop or Application to select content to download.</source>
        <translation>ストアまたはアプリに戻って、ダウンロードするコンテンツを選択してください。</translation>
    </message>
    <message id="home_grid_empty_no_dl">
        <source>Your download queue is empty.</source>
        <translation>ダウンロードキューは空です。</translation>
    </message>
    <message id="home_grid_format">
        <source>Format</source>
        <translation>形式</translation>
    </message>
    <message id="home_grid_quality">
        <source>Quality</source>
        <translation>音質</translation>
    </message>
    <message id="home_grid_size">
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message id="home_grid_status">
        <source>Status</source>
        <translation>ステータス</translation>
    </message>
    <message id="home_grid_title">
        <source>Title</source>
        <translation>タイトル</translation>
    </message>
    <message id="home_grid_tracks">
        <source>Tracks</source>
        <translation>トラック</translation>
    </message>
    <message id="home_pref_folder">
        <source>Download folder</source>
        <translation>ダウンロード先フォルダー</translation>
    </message>
    <message id="legal_notice">
        <source>Legal notice of Vorna</source>
        <translation>Vorna の法的情報</translation>
    </message>
    <message id="legal_url">
        <source>https://www.store.example/en/legal-notice</source>
        <extracomment>Address of the legal-notice page in this language.</extracomment>
        <translation>https://www.store.example/ja/legal</translation>
    </message>
    <message id="notenoughdiskspace">
        <source>Disk space is insufficient for this download.</source>
        <translation>このダウンロードに必要なディスク容量が足りません。</translation>
    </message>
    <message id="ok">
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message id="settings_album_title">
        <source>Album Title</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>アルバム名</translation>
    </message>
    <message id="settings_application">
        <source>Application</source>
        <translation>アプリケーション</translation>
    </message>
    <message id="settings_application_link">
        <source>APPLICATION &amp; INTERFACE</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>アプリケーションとインターフェース</translation>
    </message>
    <message id="settings_artist_name">
        <source>Artist Name</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>アーティスト名</translation>
    </message>
    <message id="settings_audio_format_subtitle">
        <source>Select the audio format you prefer for downloading</source>
        <translation>ダウンロードに使うオーディオ形式を選択します</translation>
    </message>
    <message id="settings_audio_format_title">
        <source>Default audio format</source>
        <translation>既定のオーディオ形式</translation>
    </message>
    <message id="settings_browse">
        <source>Browse</source>
        <translation>参照</translation>
    </message>
    <message id="settings_dark">
        <source>Dark</source>
        <translation>ダーク</translation>
    </message>
    <message id="settings_download">
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message id="settings_download_concurrent_downloads">
        <source>Simultaneous downloads</source>
        <translation>同時ダウンロード数</translation>
    </message>
    <message id="settings_download_link">
        <source>DOWNLOAD</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>ダウンロード</translation>
    </message>
    <message id="settings_goodies_subtitle">
        <source>Choose if you want to download content like booklets, videos, etc...</source>
        <translation>ブックレットや動画などの特典をダウンロードするかどうかを選択します</translation>
    </message>
    <message id="settings_goodies_title">
        <source>Download album goodies</source>
        <translation>アルバムの特典をダウンロード</translation>
    </message>
    <message id="settings_language_subtitle">
        <source>Choose your prefered interface language</source>
        <translation>インターフェースの表示言語を選択します</translation>
    </message>
    <message id="settings_language_title">
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message id="settings_light">
        <source>Light</source>
        <translation>ライト</translation>
    </message>
    <message id="settings_network">
        <source>Network</source>
        <translation>ネットワーク</translation>
    </message>
    <message id="settings_network_link">
        <source>NETWORK</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>ネットワーク</translation>
    </message>
    <message id="settings_network_proxy_host">
        <source>Host</source>
        <translation>ホスト</translation>
    </message>
    <message id="settings_network_proxy_password">
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message id="settings_network_proxy_port">
        <source>Port</source>
        <translation>ポート</translation>
    </message>
    <message id="settings_network_proxy_username">
        <source>Username</source>
        <translation>ユーザー名</translation>
    </message>
    <message id="settings_open_automatically_subtitle">
        <source>Open Downloader automatically after you log into your computer</source>
        <translation>コンピューターにサインインしたときに Vorna Downloader を自動的に起動します</translation>
    </message>
    <message id="settings_open_automatically_title">
        <source>Open automatically</source>
        <translation>自動起動</translation>
    </message>
    <message id="settings_proxy_credentials_subtitle">
        <source>Only needed if your proxy asks for a username and password</source>
        <translation>プロキシがユーザー名とパスワードを求める場合にのみ入力してください</translation>
    </message>
    <message id="settings_proxy_credentials_title">
        <source>Proxy sign-in</source>
        <translation>プロキシの認証</translation>
    </message>
    <message id="settings_proxy_http">
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message id="settings_proxy_invalid_host">
        <source>Enter the proxy's host name</source>
        <translation>プロキシのホスト名を入力してください</translation>
    </message>
    <message id="settings_proxy_invalid_port">
        <source>Enter a port from 1 to 65535</source>
        <translation>1～65535 のポート番号を入力してください</translation>
    </message>
    <message id="settings_proxy_server_subtitle">
        <source>The type, address and port of your proxy server</source>
        <translation>プロキシサーバーの種類、アドレス、ポート</translation>
    </message>
    <message id="settings_proxy_socks5">
        <source>SOCKS5</source>
        <translation>SOCKS5</translation>
    </message>
    <message id="settings_proxy_title">
        <source>Proxy</source>
        <translation>プロキシ</translation>
    </message>
    <message id="settings_proxy_type">
        <source>Type</source>
        <translation>種類</translation>
    </message>
    <message id="settings_proxy_use">
        <source>Use a proxy</source>
        <translation>プロキシを使用する</translation>
    </message>
    <message id="settings_proxy_use_subtitle">
        <source>Send all of Downloader's connections through a proxy server. When this is off, your system's proxy settings apply.</source>
        <translation>Downloader のすべての通信をプロキシサーバー経由で行います。オフのときは、システムのプロキシ設定が使われます。</translation>
    </message>
    <message id="settings_seperate_files_subtitle">
        <source>Choose if you want album covers to be downloaded as separate files</source>
        <translation>アルバムのジャケット画像を別ファイルとしてダウンロードするかどうかを選択します</translation>
    </message>
    <message id="settings_seperate_files_title">
        <source>Download album covers as separate files</source>
        <translation>ジャケット画像を別ファイルでダウンロード</translation>
    </message>
    <message id="settings_simulation_subtitle">
        <source>Choose how many downloads can occur at the same time</source>
        <translation>同時に実行できるダウンロードの数を選択します</translation>
    </message>
    <message id="settings_simulation_title">
        <source>N° of simultanious downloads</source>
        <translation>同時ダウンロード数</translation>
    </message>
    <message id="settings_store_location_subtitle">
        <source>Select your preferred download folder</source>
        <translation>ダウンロード先のフォルダーを選択します</translation>
    </message>
    <message id="settings_store_location_title">
        <source>Storage location</source>
        <translation>保存先</translation>
    </message>
    <message id="settings_system">
        <source>System</source>
        <translation>システム</translation>
    </message>
    <message id="settings_theme_subtitle">
        <source>Choose your prefered interface theme</source>
        <translation>インターフェースのテーマを選択します</translation>
    </message>
    <message id="settings_theme_title">
        <source>Theme</source>
        <translation>テーマ</translation>
    </message>
    <message id="settings_title">
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message id="settings_track_disc">
        <source>Track Disc</source>
        <extracomment>Naming-template field: the disc number of a track.</extracomment>
        <translation>ディスク番号</translation>
    </message>
    <message id="settings_track_number">
        <source>Track Number</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>トラック番号</translation>
    </message>
    <message id="settings_track_title">
        <source>Track Title</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>トラック名</translation>
    </message>
    <message id="settings_track_version">
        <source>Track Version</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>トラックのバージョン</translation>
    </message>
    <message id="settings_track_work">
        <source>Track Work</source>
        <extracomment>Naming-template field: the classical work a track belongs to.</extracomment>
        <translation>作品名</translation>
    </message>
    <message id="splash_desc">
        <source>We are currently analysing and preparing your request, so please be patient.</source>
        <translation>リクエストを分析・準備しています。しばらくお待ちください。</translation>
    </message>
    <message id="splash_label">
        <source>Data synchronization...</source>
        <translation>データを同期しています…</translation>
    </message>
    <message id="state_canceled">
        <source>Canceled</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>キャンセル済み</translation>
    </message>
    <message id="state_downloaded">
        <source>Downloaded</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>ダウンロード済み</translation>
    </message>
    <message id="state_downloading">
        <source>Downloading</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>ダウンロード中</translation>
    </message>
    <message id="state_error">
        <source>Error</source>
        <extracomment>Status label, shown in capitals; also the title of the disk-full message.</extracomment>
        <translation>エラー</translation>
    </message>
    <message id="state_in_progress">
        <source>In progress</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>処理中</translation>
    </message>
    <message id="state_paused">
        <source>Paused</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>一時停止中</translation>
    </message>
    <message id="state_queued">
        <source>Queued</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>待機中</translation>
    </message>
    <message id="state_ready">
        <source>Ready</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>完了</translation>
    </message>
    <message id="subtitle_add_download">
        <source>Choose the format and destination folder, then add your downloads to the queue.</source>
        <translation>形式と保存先フォルダーを選んでから、ダウンロードをキューに追加してください。</translation>
    </message>
    <message id="toast_albums_added">
        <source>products added</source>
        <extracomment>Shown after a count and a space: "3 products added".</extracomment>
        <translation>件の商品を追加しました</translation>
    </message>
    <message id="toast_albums_added_info">
        <source>Info</source>
        <translation>お知らせ</translation>
    </message>
    <message id="version_number">
        <source>Version number</source>
        <translation>バージョン番号</translation>
    </message>
    <message id="version_title">
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
</context>
</TS>
